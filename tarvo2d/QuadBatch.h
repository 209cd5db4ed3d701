#pragma once
// The batch of texture node quads: where texture nodes (and so sprites) are drawn.
//
// Inside a tree walk (GLWalk.h) texture nodes do not draw at once: their quads are gathered into
// a batch drawn in one call, and the batch is drawn before anything else touches GL: a change of
// texture or blend function, any setter of the state record (GLStateRecord.h), a draw that
// needs GL's matrix, direct GL, the end of the outermost walk, the view's present or read-back,
// and the deletion or new sampling of the batch's own texture (flushTexture). The batch keeps
// the texture by its GL name only. Outside any walk a quad is drawn at once.
//
// A batched corner is put through projection and model-view here (ModelViewStack.h), in GL's
// own order of arithmetic, and drawn with both GL matrices the identity, so it lands on the
// very pixel GL would have put it on.
#include "Types.h"

namespace tv::glcache {

// A texture node's quad for the batch; corners lower left, lower right, upper left, upper right
// in the node's own space, put through the matrices of ModelViewStack.h.
void drawQuad(unsigned texture, tvBlendFunc blend, const tvVertex2F corners[4], const tvTex2F coords[4],
              tvColor4B color);
// Draws the batch now, if there is one.
void flush();
// Draws the batch now if its quads were gathered from this texture. A texture calls it before
// its name is deleted (a later texture may get the same name) or its sampling changes: quads
// gathered earlier in the walk must show the picture, and the sampling, they were drawn with.
void flushTexture(unsigned texture);

}  // namespace tv::glcache
