#include "GLCache.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "GLES.h"
#include "TextureNode.h"

namespace tv::glcache {
namespace {

struct State {
    bool vertices = false, colors = false, texCoords = false;
    bool texture2D = false;
    bool colorKnown = true;
    uint8_t rgba[4] = {255, 255, 255, 255};
    tvBlendFunc blend = kBlendFuncDefault;
    int walkDepth = 0;
    bool checked = false;
    std::vector<std::string> mismatches;
};
State g;

// Where checked mode points the colour array between checks, so that any draw setting its own
// colour array is seen.
const uint8_t kNoColorArray[4] = {};
constexpr GLfloat kUndefinedColor[4] = {0.25f, 0.5f, 0.75f, 0.5f};

void clientState(bool& cached, bool on, GLenum array) {
    if (cached == on) return;
    cached = on;
    if (on) {
        glEnableClientState(array);
    } else {
        glDisableClientState(array);
    }
}

}  // namespace

void clientStates(bool vertices, bool colors, bool texCoords) {
    clientState(g.vertices, vertices, GL_VERTEX_ARRAY);
    clientState(g.colors, colors, GL_COLOR_ARRAY);
    clientState(g.texCoords, texCoords, GL_TEXTURE_COORD_ARRAY);
}

void texture2D(bool on) {
    if (g.texture2D == on) return;
    g.texture2D = on;
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void color(uint8_t r, uint8_t gg, uint8_t b, uint8_t a) {
    if (g.colorKnown && g.rgba[0] == r && g.rgba[1] == gg && g.rgba[2] == b && g.rgba[3] == a) return;
    g.colorKnown = true;
    g.rgba[0] = r, g.rgba[1] = gg, g.rgba[2] = b, g.rgba[3] = a;
    glColor4ub(r, gg, b, a);
}

void colorUnknown() { g.colorKnown = false; }

void blendFunc(tvBlendFunc f) {
    if (sameBlendFunc(g.blend, f)) return;
    g.blend = f;
    glBlendFunc(f.src, f.dst);
}

void rest() {
    clientStates(false, false, false);
    texture2D(false);
    color(255, 255, 255, 255);
    blendFunc(kBlendFuncDefault);
}

void reset() {
    g.vertices = g.colors = g.texCoords = false;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g.texture2D = false;
    glDisable(GL_TEXTURE_2D);
    g.colorKnown = false;
    color(255, 255, 255, 255);
    g.blend = kBlendFuncDefault;
    glBlendFunc(g.blend.src, g.blend.dst);
}

void drawn() {
    check("a cached draw");
    if (g.walkDepth == 0) rest();
}

Walk::Walk() { ++g.walkDepth; }

Walk::~Walk() {
    if (--g.walkDepth == 0) rest();
}

Direct::Direct(const char* what) : savedDepth_(g.walkDepth), what_(what) {
    rest();
    g.walkDepth = 0;
}

Direct::~Direct() {
    colorUnknown();
    check(what_);
    rest();
    g.walkDepth = savedDepth_;
}

void setChecked(bool on) {
    g.checked = on;
    if (on) glColorPointer(4, GL_UNSIGNED_BYTE, 0, kNoColorArray);
}

bool checked() { return g.checked; }

void check(const char* what) {
    if (!g.checked) return;
    void* colors = nullptr;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colors);
    if (colors != kNoColorArray) {
        glColor4f(kUndefinedColor[0], kUndefinedColor[1], kUndefinedColor[2], kUndefinedColor[3]);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, kNoColorArray);
    }
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    GLfloat rgba[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, rgba);
    std::string diff;
    auto differ = [&diff](const char* name, long mine, long real) {
        if (mine == real) return;
        char buf[96];
        std::snprintf(buf, sizeof buf, " %s: record %ld, GL %ld;", name, mine, real);
        diff += buf;
    };
    differ("blend src", static_cast<long>(g.blend.src), src);
    differ("blend dst", static_cast<long>(g.blend.dst), dst);
    differ("GL_TEXTURE_2D", g.texture2D, glIsEnabled(GL_TEXTURE_2D));
    differ("vertex array", g.vertices, glIsEnabled(GL_VERTEX_ARRAY));
    differ("colour array", g.colors, glIsEnabled(GL_COLOR_ARRAY));
    differ("texture coordinate array", g.texCoords, glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    if (g.colorKnown) {
        for (int i = 0; i < 4; ++i) {
            differ("colour x255", g.rgba[i], std::lround(rgba[i] * 255));
        }
    }
    if (diff.empty()) return;
    g.mismatches.push_back(std::string("after ") + what + ":" + diff);
    // Start from a known state again, so one fault is told once.
    reset();
}

std::vector<std::string> takeMismatches() { return std::exchange(g.mismatches, {}); }

}  // namespace tv::glcache
