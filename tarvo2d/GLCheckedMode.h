#pragma once
// Checked mode of the GL cache, for tests: after every draw the real GL state is read back and
// compared with the record (GLStateRecord.h), and every difference is kept as one line naming
// the draw. To make a colour left undefined by a colour array show on any driver, a check that
// finds the colour array's pointer moved since the last check (by any draw that did not park it
// again with detail::parkColorArray()) sets the current colour to an odd value, as a driver that
// keeps the array's last colour would; whether the draw called colorUnknown() makes no
// difference. colorUnknown() (GLStateRecord.h) sets no colour: it makes the record forget the
// colour, so checks leave the colour out and the next draw that wants one sets it in GL.
#include <string>
#include <vector>

namespace tv::glcache {

void setChecked(bool on);
bool checked();
// Compares GL with the record now (nothing when not checked).
void check(const char* what);
// The differences found since the last call, oldest first.
std::vector<std::string> takeMismatches();

// For the other parts of the cache.
namespace detail {

// For a draw that used a colour array of its own and sets the current colour again itself:
// the colour array's pointer goes back where checked mode keeps it, so the next check does not
// take the draw for one that did not say so (nothing when not checked).
void parkColorArray();

}  // namespace detail

}  // namespace tv::glcache
