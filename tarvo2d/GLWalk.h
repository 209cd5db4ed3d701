#pragma once
// When the GL cache holds state and when GL rests: the length of a tree walk, and direct GL
// inside one.
//
// Between draws the engine keeps GL at rest: no client array enabled, GL_TEXTURE_2D off, colour
// white, blend (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). Code that calls GL directly may count on that.
// Draws that go through the cache (texture nodes, atlas sprite managers) leave their state set
// while a tree walk goes on, so the next such draw finds it already set; the walk brings GL back
// to rest before any other code runs (a node's own draw that does not use the cache, a grid) and
// when the outermost walk ends. A cached draw made outside any walk rests at once.
//
// Inside a walk the model-view matrix is kept on the CPU (ModelViewStack.h) and texture node
// quads are gathered into a batch (QuadBatch.h); outside any walk both go to GL at once.
//
// Main thread only, like all drawing; one record for whichever context is current, which holds
// because GL is at rest whenever no walk is running.
#include <cstddef>

namespace tv::glcache {

// Called by a cached draw once it has drawn: checked mode compares GL with the record, and GL
// rests unless a tree walk is going on.
void drawDone();

// For the length of a tree walk: cached draws inside leave their state set for each other; GL
// is back at rest when the outermost walk ends (also when it ends by an exception).
class Walk {
public:
    Walk();
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    size_t stackBase_;
};

// For code that calls GL directly inside a walk: GL is at rest on entry, and every walk or
// cached draw it starts rests when it ends, as outside any walk; at rest again on exit. Such
// code may have drawn with a colour array, which leaves the current colour undefined: the
// colour is set again on exit. `what` names the code in checked mode's reports.
class Direct {
public:
    explicit Direct(const char* what = "direct GL");
    ~Direct();
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

private:
    int savedDepth_;
    const char* what_;
};

// For the other parts of the cache.
namespace detail {

// How many walks are open around the running code; 0 inside a Direct.
extern int walkDepth;
inline bool inWalk() { return walkDepth != 0; }

}  // namespace detail

}  // namespace tv::glcache
