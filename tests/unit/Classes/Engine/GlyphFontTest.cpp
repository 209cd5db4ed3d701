// The alert panel's glyph fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GlyphFont.h"
#include "Paths.h"

namespace {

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
