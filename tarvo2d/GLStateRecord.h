#pragma once
// The engine's record of the GL state its own draws change (client arrays, GL_TEXTURE_2D, the
// current colour, the blend function), so that a draw sets only what differs from the draw
// before it. Which state is held when, and the rest state GL is brought back to: GLWalk.h.
//
// Every setter here first draws the pending batch of quads (QuadBatch.h): they were gathered
// under the state as it was.
#include <cstdint>

#include "GLES.h"
#include "Types.h"

// The engine's blend function between draws, for premultiplied colour.
inline constexpr tvBlendFunc kBlendFuncDefault{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr bool sameBlendFunc(tvBlendFunc a, tvBlendFunc b) { return a.src == b.src && a.dst == b.dst; }

namespace tv::glcache {

void clientStates(bool vertices, bool colors, bool texCoords);
void texture2D(bool on);
void color(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// After drawing with a colour array: the current colour is undefined until it is set again.
void colorUnknown();
void blendFunc(tvBlendFunc f);
// Brings GL back to rest (only what differs is set).
void rest();
// Forgets the record and sets the rest state in full: for a context that was just made current,
// whose state the record knows nothing about.
void reset();

// For the other parts of the cache.
namespace detail {

struct StateRecord {
    bool vertices, colors, texCoords;
    bool texture2D;
    bool colorKnown;
    uint8_t rgba[4];
    tvBlendFunc blend;
};
// What the record holds, for checked mode to compare with GL.
const StateRecord& record();
// Sets GL's current colour to the recorded one again, for a draw whose colour array left it
// undefined and that keeps the record's colour; nothing when the record does not know it.
void setRecordedColor();

}  // namespace detail

}  // namespace tv::glcache
