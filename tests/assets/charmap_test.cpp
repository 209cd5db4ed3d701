// The generator's character maps stretched to fill their cells, whatever characters they hold.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "common.h"

namespace {

TEST(CharMap, StretchedMapsAreDrawnWithOrWithoutDigits) {
    struct Case {
        const char* chars;
        bool inked;
    };
    // Two sets of printable characters must leave ink in the stretched map, and a set of spaces
    // only must come out fully transparent.
    const Case cases[] = {{"0123", true}, {"AB:", true}, {"  ", false}};
    testing_support::TempDir dir;
    const ag::Output out(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.chars + "\"");
        ag::drawCharMap(out, "map.png", c.chars, 20, 24, ag::TextStyle(), /*fillCell=*/true);
        testing_support::Pixels map;
        ASSERT_TRUE(testing_support::loadPixels(dir.path() + "/map.png", &map));
        long alpha = 0;
        // Each RGBA pixel's alpha byte sits at offset 3 and repeats every 4 bytes, so any nonzero
        // sum means something was drawn.
        for (size_t i = 3; i < map.rgba.size(); i += 4) alpha += map.rgba[i];
        EXPECT_EQ(alpha > 0, c.inked);
    }
}

}  // namespace
