#pragma once
// The model-view matrix stack the engine's transforms work on (column-major, as GL's).
//
// Inside a tree walk (GLWalk.h) the stack is kept here, on the CPU, starting from GL's: GL gets
// the matrix only when a draw needs it (direct GL, an atlas, a colour layer), and texture node
// quads are put through it here (QuadBatch.h). Outside any walk, and so in direct code, the
// matrix calls here are GL's own. Direct code may change GL's matrices itself: they are read
// back when that code ends. Products are taken with the terms added in GL's own order, so that
// a corner put through them here lands on the very pixel GL would have put it on.
#include <cstddef>

namespace tv::glcache {

void pushMatrix();
void popMatrix();
void loadIdentity();
void translate(float x, float y, float z);
// About the z axis.
void rotate(float degrees);
void scale(float x, float y);
void multiply(const float m[16]);
// GL's model-view matrix made the engine's, for a draw that leaves the transform to GL.
void loadMatrix();

// For the other parts of the cache.
namespace detail {

// For the walk: the stack's size now; the outermost walk starts a stack from GL's matrices and
// at its end gives GL back the matrix it started from, dropping the stack to `base`; direct code
// inside a walk may have moved GL's matrices, and the walk carries on from them.
size_t stackSize();
void beginStack();
void endStack(size_t base);
void retakeFromGL();
// Which model-view matrix GL holds is not known any more (a new context).
void forgetGLMatrix();

// For the batch: projection x model-view, the matrix a corner goes through to clip
// coordinates. Inside a walk the top of the stack (the product is kept until either changes);
// outside any walk GL's own matrices, read now.
const float* clipMatrix();
// The projection the last clipMatrix() was made with.
const float* projection();

}  // namespace detail

}  // namespace tv::glcache
