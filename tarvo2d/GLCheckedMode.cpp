/*
 * Keeps checked mode's switch and its list of mismatch lines as file-scope state. check() runs
 * after each draw: it reads the blend factors, the enabled flags and the current colour back from
 * GL and compares them with the record from GLStateRecord. A colour array pointer that moved away
 * from the parked array first gets the colour forced to an odd value, so a colour left undefined
 * shows up as a difference. Each differing check stores one line and calls reset(), so GL and the
 * record start again from rest.
 */
#include "GLCheckedMode.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "GLES.h"
#include "GLStateRecord.h"

namespace tv::glcache {
namespace {

bool g_checked = false;
std::vector<std::string> g_mismatches;

// Where checked mode points the colour array between checks, so that any draw setting its own
// colour array is seen.
const uint8_t kNoColorArray[4] = {};
// Chosen so no draw sets it by chance: scaled by 255 and rounded it is 64, 128, 191, 128, so a
// draw that keeps the record's colour but leaves GL's undefined fails the colour comparison.
constexpr GLfloat kUndefinedColor[4] = {0.25f, 0.5f, 0.75f, 0.5f};

}  // namespace

void setChecked(bool on) {
    g_checked = on;
    // Parking happens only when turning on; turning off leaves the pointer where it is.
    if (on) glColorPointer(4, GL_UNSIGNED_BYTE, 0, kNoColorArray);
}

bool checked() { return g_checked; }

void check(const char* what) {
    if (!g_checked) return;
    void* colors = nullptr;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colors);
    // A pointer other than the parked one means a draw set its own colour array without calling
    // parkColorArray; overwriting the colour makes a draw that relies on the array's last colour
    // fail on any driver.
    if (colors != kNoColorArray) {
        glColor4f(kUndefinedColor[0], kUndefinedColor[1], kUndefinedColor[2], kUndefinedColor[3]);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, kNoColorArray);
    }
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    GLfloat rgba[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, rgba);
    const detail::StateRecord& g = detail::record();
    std::string diff;
    // All differences of one check go into one line; every value is widened to long so enums,
    // flags and bytes share this helper.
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
    // While the record has forgotten the colour (after colorUnknown), GL's colour may be anything,
    // so it is not compared.
    if (g.colorKnown) {
        for (int i = 0; i < 4; ++i) {
            differ("colour x255", g.rgba[i], std::lround(rgba[i] * 255));
        }
    }
    if (diff.empty()) return;
    g_mismatches.push_back(std::string("after ") + what + ":" + diff);
    // Start from a known state again, so one fault is told once.
    reset();
}

std::vector<std::string> takeMismatches() { return std::exchange(g_mismatches, {}); }

namespace detail {

void parkColorArray() {
    if (g_checked) glColorPointer(4, GL_UNSIGNED_BYTE, 0, kNoColorArray);
}

}  // namespace detail

}  // namespace tv::glcache
