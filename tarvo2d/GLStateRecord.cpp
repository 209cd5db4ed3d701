/*
 * Holds the one state record as file-scope state, starting at the rest state: arrays and
 * GL_TEXTURE_2D off, colour known white, default blend. Each setter first flushes the pending quad
 * batch, then compares the wanted state with the record and calls GL only on a difference,
 * updating the record as it does. rest() goes through those setters, so it costs no GL calls when
 * GL already rests. reset() writes GL in full, because the record may not match a context that was
 * just made current.
 */
#include "GLStateRecord.h"

#include "GLES.h"
#include "ModelViewStack.h"
#include "QuadBatch.h"

namespace tv::glcache {
namespace {

detail::StateRecord g = {false, false, false, false, true, {255, 255, 255, 255}, kBlendFuncDefault};

void clientState(bool& cached, bool on, GLenum array) {
    // Only a change reaches GL; e.g. clientStates(true, false, true) after clientStates(true,
    // false, false) enables just the texture coordinate array.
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
    flush();
    clientState(g.vertices, vertices, GL_VERTEX_ARRAY);
    clientState(g.colors, colors, GL_COLOR_ARRAY);
    clientState(g.texCoords, texCoords, GL_TEXTURE_COORD_ARRAY);
}

void texture2D(bool on) {
    flush();
    if (g.texture2D == on) return;
    g.texture2D = on;
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void color(uint8_t r, uint8_t gg, uint8_t b, uint8_t a) {
    flush();
    // The comparison counts only while the colour is known, so the first color() after
    // colorUnknown() always reaches GL, even with the same values.
    if (g.colorKnown && g.rgba[0] == r && g.rgba[1] == gg && g.rgba[2] == b && g.rgba[3] == a) return;
    g.colorKnown = true;
    g.rgba[0] = r, g.rgba[1] = gg, g.rgba[2] = b, g.rgba[3] = a;
    glColor4ub(r, gg, b, a);
}

void colorUnknown() { g.colorKnown = false; }

void blendFunc(tvBlendFunc f) {
    flush();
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
    flush();
    // Record and GL are set side by side without comparing, since GL's real state is unknown here.
    g.vertices = g.colors = g.texCoords = false;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g.texture2D = false;
    glDisable(GL_TEXTURE_2D);
    g.colorKnown = false;
    // colorKnown was cleared just above, so this call cannot be skipped as a match and does set
    // white in GL.
    color(255, 255, 255, 255);
    g.blend = kBlendFuncDefault;
    glBlendFunc(g.blend.src, g.blend.dst);
    detail::forgetGLMatrix();
}

namespace detail {

const StateRecord& record() { return g; }

void setRecordedColor() {
    if (g.colorKnown) glColor4ub(g.rgba[0], g.rgba[1], g.rgba[2], g.rgba[3]);
}

}  // namespace detail

}  // namespace tv::glcache
