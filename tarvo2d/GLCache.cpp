#include "GLCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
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

// Inside a walk the model-view stack is kept here; each matrix value carries a serial number,
// so that GL is handed a matrix only when it does not hold that value already.
struct Matrix {
    float m[16];
    uint32_t serial;
};
struct Matrices {
    Matrices() { stack.reserve(64); }
    std::vector<Matrix> stack;
    uint32_t nextSerial = 1;
    uint32_t inGL = 0;  // the serial of the model-view matrix GL holds; 0 for none known
    float projection[16] = {};
    // projection x top of the stack, for the top's serial
    float mvp[16] = {};
    uint32_t mvpSerial = 0;
};
Matrices mv;

Matrix& top() { return mv.stack.back(); }

void changed() { top().serial = mv.nextSerial++; }

// a x b, with the terms added in the order GL's own matrix product adds them, so that a batched
// corner lands on the very pixel GL would have put it on.
void multiplyInto(float* p, const float* a, const float* b) {
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i], ai1 = a[4 + i], ai2 = a[8 + i], ai3 = a[12 + i];
        for (int j = 0; j < 4; ++j) {
            p[j * 4 + i] = ai0 * b[j * 4] + ai1 * b[j * 4 + 1] + ai2 * b[j * 4 + 2] + ai3 * b[j * 4 + 3];
        }
    }
}

// A batched corner: already in clip coordinates, drawn with both GL matrices the identity.
struct BatchVertex {
    float x, y, z, w;
    uint8_t rgba[4];
    float s, t;
};

// The batch of texture node quads; 16-bit indices address at most this many.
constexpr size_t kBatchQuads = 16384;
struct Batch {
    std::vector<BatchVertex> vertices;
    std::vector<uint16_t> indices;
    size_t count = 0;
    unsigned texture = 0;
    tvBlendFunc blend = kBlendFuncDefault;
};
Batch batch;

void flushIfAny() {
    if (batch.count != 0) flush();
}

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
    flushIfAny();
    clientState(g.vertices, vertices, GL_VERTEX_ARRAY);
    clientState(g.colors, colors, GL_COLOR_ARRAY);
    clientState(g.texCoords, texCoords, GL_TEXTURE_COORD_ARRAY);
}

void texture2D(bool on) {
    flushIfAny();
    if (g.texture2D == on) return;
    g.texture2D = on;
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void color(uint8_t r, uint8_t gg, uint8_t b, uint8_t a) {
    flushIfAny();
    if (g.colorKnown && g.rgba[0] == r && g.rgba[1] == gg && g.rgba[2] == b && g.rgba[3] == a) return;
    g.colorKnown = true;
    g.rgba[0] = r, g.rgba[1] = gg, g.rgba[2] = b, g.rgba[3] = a;
    glColor4ub(r, gg, b, a);
}

void colorUnknown() { g.colorKnown = false; }

void blendFunc(tvBlendFunc f) {
    flushIfAny();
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
    flushIfAny();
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
    mv.inGL = 0;
}

void drawn() {
    check("a cached draw");
    if (g.walkDepth == 0) rest();
}

namespace {

// The walk's stack starts from the matrices GL holds.
void takeMatricesFromGL(Matrix* top) {
    glGetFloatv(GL_MODELVIEW_MATRIX, top->m);
    top->serial = mv.nextSerial++;
    mv.inGL = top->serial;
    glGetFloatv(GL_PROJECTION_MATRIX, mv.projection);
    mv.mvpSerial = 0;
}

}  // namespace

Walk::Walk() : stackBase_(mv.stack.size()) {
    if (g.walkDepth++ != 0) return;
    mv.stack.emplace_back();
    takeMatricesFromGL(&top());
}

Walk::~Walk() {
    if (g.walkDepth == 1) {
        rest();
        // GL gets back the matrix the walk started from.
        mv.stack.resize(stackBase_ + 1);
        loadMatrix();
        mv.stack.pop_back();
    }
    --g.walkDepth;
}

Direct::Direct(const char* what) : savedDepth_(g.walkDepth), what_(what) {
    rest();
    if (savedDepth_ != 0) loadMatrix();
    g.walkDepth = 0;
}

Direct::~Direct() {
    colorUnknown();
    check(what_);
    rest();
    g.walkDepth = savedDepth_;
    // The code may have moved GL's matrices on purpose (a grid draws in its own projection):
    // the walk carries on from where it left them.
    if (savedDepth_ != 0) takeMatricesFromGL(&top());
}

void drawQuad(unsigned texture, tvBlendFunc blend, const tvVertex2F corners[4], const tvTex2F coords[4],
              tvColor4B color) {
    if (batch.count != 0 && (batch.texture != texture || !sameBlendFunc(batch.blend, blend))) flush();
    if (batch.count == kBatchQuads) flush();
    if (batch.count * 4 == batch.vertices.size()) {
        batch.vertices.resize(std::min(kBatchQuads, batch.count * 2 + 64) * 4);
    }
    batch.texture = texture;
    batch.blend = blend;
    const float* mvp = mv.mvp;
    float outside[16];
    if (g.walkDepth == 0) {
        // Outside a walk GL holds the matrices; the quad is drawn at once, with this projection.
        float modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, mv.projection);
        mv.mvpSerial = 0;
        multiplyInto(outside, mv.projection, modelview);
        mvp = outside;
    } else if (mv.mvpSerial != top().serial) {
        multiplyInto(mv.mvp, mv.projection, top().m);
        mv.mvpSerial = top().serial;
    }
    // Each corner goes through the matrix as GL's vertex transform takes it, term by term in the
    // same order, for a corner at z 0 and w 1.
    BatchVertex* v = &batch.vertices[batch.count++ * 4];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i].x, y = corners[i].y, z = 0;
        BatchVertex& out = v[i];
        out.x = ((mvp[0] * x + mvp[4] * y) + mvp[8] * z) + mvp[12];
        out.y = ((mvp[1] * x + mvp[5] * y) + mvp[9] * z) + mvp[13];
        out.z = ((mvp[2] * x + mvp[6] * y) + mvp[10] * z) + mvp[14];
        out.w = ((mvp[3] * x + mvp[7] * y) + mvp[11] * z) + mvp[15];
        out.rgba[0] = color.r, out.rgba[1] = color.g, out.rgba[2] = color.b, out.rgba[3] = color.a;
        out.s = coords[i].u, out.t = coords[i].v;
    }
    if (g.walkDepth == 0) {
        flush();
        rest();
    }
}

void flush() {
    const size_t n = batch.count;
    if (n == 0) return;
    batch.count = 0;
    if (batch.indices.size() < n * 6) {
        const size_t had = batch.indices.size() / 6;
        const size_t want = std::min(kBatchQuads, std::max(n, had * 2 + 64));
        batch.indices.resize(want * 6);
        for (size_t i = had; i < want; ++i) {
            // Corners come lower left, lower right, upper left, upper right: the two triangles a
            // strip over them makes.
            const auto b = static_cast<uint16_t>(i * 4);
            uint16_t* six = &batch.indices[i * 6];
            six[0] = b, six[1] = static_cast<uint16_t>(b + 1), six[2] = static_cast<uint16_t>(b + 2);
            six[3] = static_cast<uint16_t>(b + 2), six[4] = static_cast<uint16_t>(b + 1);
            six[5] = static_cast<uint16_t>(b + 3);
        }
    }
    clientStates(true, true, true);
    texture2D(true);
    blendFunc(batch.blend);
    // The corners are in clip coordinates already. GL's projection is the one they went
    // through: the walk's, or the one read for a quad drawn outside any walk.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    const auto* base = reinterpret_cast<const uint8_t*>(batch.vertices.data());
    constexpr GLsizei stride = sizeof(BatchVertex);
    glVertexPointer(4, GL_FLOAT, stride, base + offsetof(BatchVertex, x));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(BatchVertex, rgba));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(BatchVertex, s));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, batch.indices.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(mv.projection);
    glMatrixMode(GL_MODELVIEW);
    // The colour array leaves the current colour undefined: the recorded one is set again.
    if (g.checked) glColorPointer(4, GL_UNSIGNED_BYTE, 0, kNoColorArray);
    if (g.colorKnown) {
        glColor4ub(g.rgba[0], g.rgba[1], g.rgba[2], g.rgba[3]);
    }
}

// Outside a walk GL keeps the matrices itself; inside one they are kept here, with GL's own
// arithmetic, and handed to GL only when a draw needs them.

void pushMatrix() {
    if (g.walkDepth == 0) return glPushMatrix();
    mv.stack.push_back(top());
}

void popMatrix() {
    if (g.walkDepth == 0) return glPopMatrix();
    if (mv.stack.size() > 1) mv.stack.pop_back();
}

void loadIdentity() {
    if (g.walkDepth == 0) return glLoadIdentity();
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(top().m, kIdentity, sizeof kIdentity);
    changed();
}

void translate(float x, float y, float z) {
    if (g.walkDepth == 0) return glTranslatef(x, y, z);
    float* m = top().m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
    changed();
}

void scale(float x, float y) {
    if (g.walkDepth == 0) return glScalef(x, y, 1);
    float* m = top().m;
    m[0] *= x, m[4] *= y;
    m[1] *= x, m[5] *= y;
    m[2] *= x, m[6] *= y;
    m[3] *= x, m[7] *= y;
    changed();
}

void rotate(float degrees) {
    if (g.walkDepth == 0) return glRotatef(degrees, 0, 0, 1);
    const float s = std::sin(static_cast<float>(degrees * M_PI / 180.0));
    const float c = std::cos(static_cast<float>(degrees * M_PI / 180.0));
    const float r[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    multiply(r);
}

void multiply(const float b[16]) {
    if (g.walkDepth == 0) return glMultMatrixf(b);
    float p[16];
    multiplyInto(p, top().m, b);
    std::memcpy(top().m, p, sizeof p);
    changed();
}

void loadMatrix() {
    flushIfAny();
    if (g.walkDepth == 0 || mv.inGL == top().serial) return;
    glLoadMatrixf(top().m);
    mv.inGL = top().serial;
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
