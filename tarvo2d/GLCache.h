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
// Inside a walk texture nodes do not draw at once: their quads are gathered into a batch drawn in
// one call, and the batch is drawn before anything else touches GL: a change of texture or blend
// function, any other setter here, a draw that needs GL's matrix, direct GL, the end of the
// outermost walk, the view's present or read-back. Outside any walk a quad is drawn at once.
//
// Inside a walk the model-view matrix is kept here too, on the CPU, starting from GL's: GL gets
// it only when a draw needs it (direct GL, an atlas, a colour layer). Outside any walk, and so in direct code,
// the matrix calls here are GL's own. Direct code may change GL's matrices itself: they are read
// back when that code ends. A batched corner is put through projection and model-view here, in
// GL's own order of arithmetic, and drawn with both GL matrices the identity, so it lands on the
// very pixel GL would have put it on.
//
// Main thread only, like all drawing; one record for whichever context is current, which holds
// because GL is at rest whenever no walk is running.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// Forgets the record and sets the rest state in full: for a context that was just made current,
// whose state the record knows nothing about.
void reset();
// Called by a cached draw when it is done: rests unless a tree walk is going on.
void drawn();

// A texture node's quad for the batch; corners lower left, lower right, upper left, upper right
// in the node's own space, put through the matrices here.
void drawQuad(unsigned texture, tvBlendFunc blend, const tvVertex2F corners[4], const tvTex2F coords[4],
              tvColor4B color);
// Draws the batch now, if there is one.
void flush();

// The model-view matrix (column-major, as GL's).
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

// Checked mode, for tests: after every draw the real GL state is read back and compared with
// the record, and every difference is kept as one line naming the draw. To make a colour left
// undefined by a colour array show on any driver, a check that finds the colour array's pointer
// moved since the last check (by a draw that did not say so) sets the current colour to an odd
// value, as a driver that keeps the array's last colour would; colorUnknown() does the same.
void setChecked(bool on);
bool checked();
// Compares GL with the record now (nothing when not checked).
void check(const char* what);
// The differences found since the last call, oldest first.
std::vector<std::string> takeMismatches();

}  // namespace tv::glcache
