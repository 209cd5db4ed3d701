#include "GLCache.h"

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
};
State g;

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

void drawn() {
    if (g.walkDepth == 0) rest();
}

Walk::Walk() { ++g.walkDepth; }

Walk::~Walk() {
    if (--g.walkDepth == 0) rest();
}

Direct::Direct() : savedDepth_(g.walkDepth) {
    rest();
    g.walkDepth = 0;
}

Direct::~Direct() {
    rest();
    g.walkDepth = savedDepth_;
}

}  // namespace tv::glcache
