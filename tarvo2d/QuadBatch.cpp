#include "QuadBatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GLCheckedMode.h"
#include "GLES.h"
#include "GLStateRecord.h"
#include "GLWalk.h"
#include "ModelViewStack.h"

namespace tv::glcache {
namespace {

// A batched corner: already in clip coordinates, drawn with both GL matrices the identity.
struct BatchVertex {
    float x, y, z, w;
    uint8_t rgba[4];
    float s, t;
};

// 16-bit indices address at most this many quads.
constexpr size_t kBatchQuads = 16384;
struct Batch {
    std::vector<BatchVertex> vertices;
    std::vector<uint16_t> indices;
    size_t count = 0;
    unsigned texture = 0;
    tvBlendFunc blend = kBlendFuncDefault;
};
Batch batch;

}  // namespace

void drawQuad(unsigned texture, tvBlendFunc blend, const tvVertex2F corners[4], const tvTex2F coords[4],
              tvColor4B color) {
    if (batch.count != 0 && (batch.texture != texture || !sameBlendFunc(batch.blend, blend))) flush();
    if (batch.count == kBatchQuads) flush();
    if (batch.count * 4 == batch.vertices.size()) {
        batch.vertices.resize(std::min(kBatchQuads, batch.count * 2 + 64) * 4);
    }
    batch.texture = texture;
    batch.blend = blend;
    // Outside a walk GL holds the matrices: they are read now, and the quad is drawn at once.
    const float* mvp = detail::clipMatrix();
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
    if (!detail::inWalk()) {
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
    glLoadMatrixf(detail::projection());
    glMatrixMode(GL_MODELVIEW);
    // The colour array leaves the current colour undefined: the recorded one is set again.
    detail::parkColorArray();
    detail::setRecordedColor();
}

void flushTexture(unsigned texture) {
    if (batch.count != 0 && batch.texture == texture) flush();
}

}  // namespace tv::glcache
