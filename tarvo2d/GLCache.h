#pragma once
// The engine's record of the GL state its own draws change (client arrays, GL_TEXTURE_2D, the
// current colour, the blend function), so that a draw sets only what differs from the draw
// before it.
//
// Between draws the engine keeps GL at rest: no client array enabled, GL_TEXTURE_2D off, colour
// white, blend (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). Code that calls GL directly may count on that.
// Draws that go through this cache (texture nodes, atlas sprite managers) leave their state set
// while a tree walk goes on, so the next such draw finds it already set; the walk brings GL back
// to rest before any other code runs (a node's own draw that does not use the cache, a grid) and
// when the outermost walk ends. A cached draw made outside any walk rests at once.
//
// Main thread only, like all drawing; one record for whichever context is current, which holds
// because GL is at rest whenever no walk is running.
#include <cstdint>

#include "Types.h"

namespace tv::glcache {

void clientStates(bool vertices, bool colors, bool texCoords);
void texture2D(bool on);
void color(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// After drawing with a colour array: the current colour is undefined until it is set again.
void colorUnknown();
void blendFunc(tvBlendFunc f);
// Brings GL back to rest (only what differs is set).
void rest();
// Called by a cached draw when it is done: rests unless a tree walk is going on.
void drawn();

// For the length of a tree walk: cached draws inside leave their state set for each other; GL
// is back at rest when the outermost walk ends (also when it ends by an exception).
class Walk {
public:
    Walk();
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
};

// For code that calls GL directly inside a walk: GL is at rest on entry, and every walk or
// cached draw it starts rests when it ends, as outside any walk; at rest again on exit.
class Direct {
public:
    Direct();
    ~Direct();
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

private:
    int savedDepth_;
};

}  // namespace tv::glcache
