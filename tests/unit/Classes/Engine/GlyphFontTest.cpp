// The alert panel's glyph fonts.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineHarness.h"
#include "GlyphFont.h"
#include "Paths.h"
#include "TestSupport.h"

namespace {

// A sheet of 16 x 6 cells of 1 x 1 pixel per layer and its metrics, the grid starting at `first`,
// each glyph one column wide but a blank's; `edit` changes the metrics' text before it is written.
std::optional<GlyphFont> loadFixture(int sheetW, const std::function<void(std::string&)>& edit, std::string* why,
                                     int first = ' ') {
    testing_support::TempDir dir;
    testing_support::writeImage(dir.path() + "/sheet.png", sheetW, 12, [](int, int) {
        return std::array<uint8_t, 4>{255, 255, 255, 255};
    });
    std::string metrics = "# test\nsheet sheet.png 16 12\ngrid 16 6 " + std::to_string(first) +
                          "\ncell 1 1\nsize 13\ncapHeight 0.729\nbaseline 1\ngap 1\nspace 2\n";
    for (int c = first; c < first + 96; ++c) metrics += "glyph " + std::to_string(c) + (c == ' ' ? " 0 0\n" : " 0 1\n");
    edit(metrics);
    if (!metrics.empty()) std::ofstream(dir.path() + "/sheet.txt") << metrics;
    const std::string root = platform::resourceRoot();
    platform::setResourceRoot(dir.path());
    std::optional<GlyphFont> font = GlyphFont::load("sheet.txt", why);
    platform::setResourceRoot(root);
    return font;
}

void replace(std::string& s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

// The metrics are read, never guessed: one that is missing, malformed or does not match its
// sheet is refused with a reason that names the file.
TEST(GlyphFont, MetricsThatDoNotMatchTheirSheetAreRefused) {
    struct Case {
        const char* what;
        int sheetW;
        std::function<void(std::string&)> edit;
        const char* reason;  // nullptr: it loads
    };
    const Case cases[] = {
        {"metrics that match", 16, [](std::string&) {}, nullptr},
        {"no metrics file", 16, [](std::string& m) { m.clear(); }, "missing"},
        {"a sheet of another size", 32, [](std::string&) {}, "is 32x12, not 16x12"},
        {"a grid the sheet's size does not hold", 16, [](std::string& m) { replace(m, "cell 1 1", "cell 2 1"); },
         "not that of its grid"},
        {"a character without its line", 16, [](std::string& m) { replace(m, "glyph 65 0 1\n", ""); },
         "no glyph line"},
        {"a character twice", 16, [](std::string& m) { replace(m, "glyph 65 0 1", "glyph 66 0 1"); }, "twice"},
        {"a value missing", 16, [](std::string& m) { replace(m, "baseline 1", "baseline"); }, "\"baseline\""},
        {"a key missing", 16, [](std::string& m) { replace(m, "gap 1\n", ""); }, "no \"gap\" line"},
        {"no '?' to stand in", 16, [](std::string& m) { replace(m, "glyph 63 0 1", "glyph 63 0 0"); }, "'?'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::optional<GlyphFont> font = loadFixture(c.sheetW, c.edit, &why);
        if (!c.reason) {
            ASSERT_TRUE(font) << why;
            EXPECT_EQ(font->measure("A B"), 1 + 1 + 2 + 1) << "glyph, gap, blank, glyph";
            continue;
        }
        EXPECT_FALSE(font);
        EXPECT_NE(why.find("sheet.txt"), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A character is drawn from its own cell, from the grid's first to its last, whatever the grid
// starts at; one outside the grid, or whose cell is blank, from the '?' cell.
TEST(GlyphFont, EveryCharacterOfTheGridHasItsOwnCell) {
    struct Case {
        int first;                                // the grid's first character
        std::vector<std::pair<int, int>> cells;  // character, the cell it is drawn from
    };
    const Case cases[] = {
        {' ', {{' ', '?' - ' '} /* a blank cell */, {'!', 1}, {127, 95}, {128, '?' - ' '}, {31, '?' - ' '}}},
        {'!', {{'!', 0}, {128, 95}, {129, '?' - '!'}, {' ', '?' - '!'}}},
        {'0', {{'0', 0}, {'?', '?' - '0'}, {143, 95}, {144, '?' - '0'}, {'/', '?' - '0'}}},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<GlyphFont> font = loadFixture(16, [](std::string&) {}, &why, c.first);
        ASSERT_TRUE(font) << why;
        for (const auto& [ch, cell] : c.cells) {
            EXPECT_EQ(font->glyphIndex(static_cast<unsigned char>(ch)), cell)
                << "grid from " << c.first << ", character " << ch;
        }
    }
}

// A name too long for its column is cut at its end and closed by an ellipsis, so every long name
// is cut the same way and ends at the same place. (Fixture glyphs: 1 point, gap 1, blank 2.)
TEST(GlyphFont, TextTooWideIsCutWithAnEllipsis) {
    std::string why;
    const std::optional<GlyphFont> font = loadFixture(16, [](std::string&) {}, &why);
    ASSERT_TRUE(font) << why;
    struct Case {
        const char* text;
        int width;
        const char* cut;
    };
    const Case cases[] = {
        {"ABC", 5, "ABC"},        // fits exactly
        {"ABCDEF", 9, "AB..."},   // as much as fits with the ellipsis
        {"AB CDEF", 11, "AB..."}, // no blank before the ellipsis
        {"ABCDEF", 3, ".."},      // not even the ellipsis fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        const std::string cut = cutToWidth(*font, c.text, c.width);
        EXPECT_EQ(cut, c.cut);
        EXPECT_LE(font->measure(cut), c.width);
    }
}

// Messages are wrapped to the panel with the glyph sheet's own widths: at newlines, then
// between words, a word too long for a line cut where it must be.
TEST(AlertText, WrapsToTheWidthWithoutLosingAWord) {
    const std::string root = platform::resourceRoot();
    if (!std::filesystem::exists(std::string(TV_TEST_RESOURCE_DIR) + "/alertTextFont.png"))
        GTEST_SKIP() << "the game's resources are not built here";
    platform::setResourceRoot(TV_TEST_RESOURCE_DIR);
    const GlyphFont* font = GlyphFont::text();
    platform::setResourceRoot(root);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->measure(""), 0);
    EXPECT_GT(font->measure("A B"), font->measure("AB"));
    EXPECT_EQ(font->measure("\x01"), font->measure("?")) << "a character the sheet lacks shows as '?'";

    struct Case {
        std::string text;
        int width;
        size_t lines;
    };
    const Case cases[] = {
        {"Will you buy missile at $200 ?", 224, 1},
        {"Will you buy missile at $200 ?", 100, 3},
        {"Upgrade\nPrev First", 224, 2},
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 80, 0},  // cut: as many lines as it takes
        {"", 224, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        const std::vector<std::string> lines = wrapText(*font, c.text, c.width);
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines);
        }
        std::string words, joined;
        for (const std::string& line : lines) {
            EXPECT_LE(font->measure(line), c.width) << line;
            joined += line;
        }
        std::istringstream in(c.text);
        for (std::string w; in >> w;) words += w;
        std::string squeezed;
        for (char ch : joined) {
            if (ch != ' ') squeezed += ch;
        }
        EXPECT_EQ(squeezed, words) << "every character kept, in order";
    }
}

}  // namespace
