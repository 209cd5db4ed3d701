// The screen flow of the built game, played headless with a script: splash, intro, main menu,
// options and back, help (both pages) and back, new game, map choice turned to the second map,
// and the play screen. Each stop is a separate run of the same script cut at that frame, whose
// screenshot must show the screen's own pictures where the screen puts them; the longest run's
// data folder must hold what the screens saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"

namespace {

// Taps as view points (origin top-left, y down): engine y = 480 - view y.
constexpr const char* kScript = R"(# intro: a finger lifted anywhere
130 began 200 300
132 ended 200 300
# main menu: options
160 began 160 244
162 ended 160 244
# options: the effects box off, then back
180 began 160 320
182 ended 160 320
200 began 160 460
202 ended 160 460
# main menu: help
220 began 160 325
222 ended 160 325
# help: right arrow, then back
240 began 290 240
242 ended 290 240
260 began 160 460
262 ended 160 460
# main menu: new game
280 began 160 82
282 ended 160 82
# map choice: right arrow; the page turns for a second
300 began 290 266
302 ended 290 266
# the second map: start
400 began 160 266
402 ended 160 266
)";

using testing_support::Pixels;
constexpr auto load = testing_support::loadPixels;

// A picture the screen must (or must not) show at an engine point: the image placed by its
// centre, read at the pixel under the point.
struct Check {
    const char* image;
    float cx, cy;  // the image's centre on the screen
    int x, y;      // engine point (origin lower-left)
    bool shown = true;
};

struct Stop {
    const char* name;
    int frame;
    std::vector<Check> checks;
};

// 16-bit colour loses the low bits of each channel.
constexpr int kTolerance = 12;

class ScreensFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scriptPath_ = dir_.path() + "/flow.txt";
        std::ofstream(scriptPath_) << kScript;
    }
    // Runs the game for frames + 1 frames (the last one drawn is `frame`) on its own data folder.
    std::string runTo(const std::string& name, int frame, const std::string& data) {
        const std::string shot = std::string(TV_TEST_BINARY_DIR) + "/screens_flow_" + name + ".png";
        const std::string cmd =
            testing_support::headlessGameCommand(scriptPath_, frame + 1, shot, data, dir_.path() + "/out.txt");
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return shot;
    }
    void expectShows(const std::string& shotPath, const std::vector<Check>& checks) {
        Pixels shot;
        ASSERT_TRUE(load(shotPath, &shot)) << shotPath;
        ASSERT_EQ(shot.w, 320);
        ASSERT_EQ(shot.h, 480);
        for (const Check& c : checks) {
            Pixels img;
            ASSERT_TRUE(load(std::string(TV_TEST_RESOURCE_DIR) + "/" + c.image, &img)) << c.image;
            const int ix = c.x - static_cast<int>(c.cx - img.w / 2.0f);
            const int iy = static_cast<int>(c.cy + img.h / 2.0f) - c.y - 1;
            ASSERT_TRUE(ix >= 0 && iy >= 0 && ix < img.w && iy < img.h) << c.image << " does not cover the point";
            const uint8_t* want = img.at(ix, iy);
            ASSERT_EQ(want[3], 255) << c.image << " is not opaque at the sample point; pick another";
            const uint8_t* got = shot.at(c.x, 479 - c.y);
            bool same = true;
            for (int k = 0; k < 3; ++k) same = same && std::abs(got[k] - want[k]) <= kTolerance;
            EXPECT_EQ(same, c.shown) << c.image << " at (" << c.x << ", " << c.y << "): screen (" << int(got[0])
                                     << ", " << int(got[1]) << ", " << int(got[2]) << "), image (" << int(want[0])
                                     << ", " << int(want[1]) << ", " << int(want[2]) << ")";
        }
    }

    testing_support::TempDir dir_;
    std::string scriptPath_;
};

TEST_F(ScreensFlowTest, SplashToPlayThroughEveryScreen) {
    const std::vector<Stop> stops = {
        {"splash", 60, {{"orielBack.png", 160, 240, 40, 400}}},
        {"intro", 125, {{"introBack.png", 160, 240, 90, 398}, {"start_0.png", 160, 398, 90, 398, false}}},
        {"menu", 150, {{"start_0.png", 160, 398, 90, 398}, {"continue_0.png", 160, 317, 90, 317}}},
        {"options", 195,
         {{"SoundOff.png", 160, 160, 135, 166},  // effects switched off by the tap (the knob at the left)
          {"SoundOn.png", 160, 280, 181, 284}}},
        {"help_0", 235, {{"right_0.png", 290, 240, 274, 260}, {"left_0.png", 30, 240, 14, 260, false}}},
        {"help_1", 255, {{"left_0.png", 30, 240, 14, 260}, {"right_0.png", 290, 240, 274, 260, false}}},
        {"map_0", 295,
         {{"mapName_0.png", 160, 286, 159, 292}, {"left_0.png", 30, 214, 14, 234, false},
          {"right_0.png", 290, 214, 274, 234}}},
        {"map_flip", 330, {}},
        {"map_1", 385,
         {{"mapName_1.png", 160, 286, 146, 291}, {"left_0.png", 30, 214, 14, 234},
          {"right_0.png", 290, 214, 274, 234}}},
        {"play", 440, {{"gameBack2.png", 160, 240, 8, 300}}},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        testing_support::TempDir data;
        expectShows(runTo(s.name, s.frame, data.path()), s.checks);
        if (s.frame != stops.back().frame) continue;

        // What the screens saved on the way: the options when their screen went, the map at the
        // page turn, and the campaign when the play screen was freed at the end of the run.
        std::ifstream in(data.path() + "/options.json");
        ASSERT_TRUE(in.good());
        const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved.value("sound", -1), 0);
        EXPECT_EQ(saved.value("bgm", -1), 1);
        EXPECT_EQ(saved.value("m_mode", -1), 1);
        EXPECT_TRUE(saved.contains("m_coin"));
        EXPECT_TRUE(saved.contains("m_energy8"));
    }
}

}  // namespace
