// The shop's question in the built game, played headless: a tap on a card opens the alert panel
// over the shop with YES and NO; unanswered it stays on screen, and the script's "alert 0"
// answers it: the panel goes at once and the missile is bought.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TestSupport.h"

namespace {

// Intro, main menu "CONTINUE", the HUD's shop button, then a tap on the first card (view points,
// origin top-left).
constexpr const char* kToTheShop = R"(130 began 200 300
132 ended 200 300
160 began 160 163
162 ended 160 163
230 began 31 400
232 ended 31 400
300 began 90 132
302 ended 90 132
)";

// A saved campaign with coins enough for the first upgrade (200).
const nlohmann::json kSaved = {
    {"isset_8", "1"},     {"sound", 1},         {"bgm", 1},           {"m_coin", 1000},     {"m_score", 0},
    {"m_stage", 0},       {"m_mode", 0},        {"m_highScore", 0},   {"m_missileLv0", 1},  {"m_missileLv1", 0},
    {"m_missileLv2", 0},  {"m_missileLv3", 0},  {"m_missileLv4", 0},  {"m_missileLv5", 0},  {"m_missileLv6", 0},
    {"m_missileLv7", 0},  {"m_energy0", 100},   {"m_energy1", 100},   {"m_energy2", 100},   {"m_energy3", 100},
    {"m_energy4", 100},   {"m_energy5", 100},   {"m_energy6", 100},   {"m_energy7", 100},   {"m_energy8", 100},
};

using testing_support::Pixels;
constexpr auto load = testing_support::loadPixels;

class ShopAlertTest : public ::testing::Test {
protected:
    // Plays the script to `frames` frames on a fresh copy of the saved campaign; the screenshot
    // is kept in the build folder.
    Pixels play(const std::string& name, const std::string& extraSteps, int frames) {
        const std::string data = dir_.path() + "/" + name;
        std::filesystem::create_directories(data);
        std::ofstream(data + "/options.json") << kSaved.dump(2);
        const std::string script = dir_.path() + "/" + name + ".txt";
        std::ofstream(script) << kToTheShop << extraSteps;
        const std::string shot = std::string(TV_TEST_BINARY_DIR) + "/shop_alert_" + name + ".png";
        const std::string cmd =
            testing_support::headlessGameCommand(script, frames, shot, data, dir_.path() + "/out.txt");
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Pixels p;
        EXPECT_TRUE(load(shot, &p)) << shot;
        return p;
    }
    nlohmann::json saved(const std::string& name) {
        std::ifstream in(dir_.path() + "/" + name + "/options.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Whether the button face `image`, centred at the engine point (cx, cy), shows at its point
    // (dx, dy) from the centre (a point of the face that no caption covers).
    static bool showsFace(const Pixels& shot, const std::string& image, int cx, int cy) {
        Pixels face;
        if (!load(std::string(TV_TEST_RESOURCE_DIR) + "/" + image, &face)) return false;
        const int dx = -38, dy = 2;
        const uint8_t* want = face.at(face.w / 2 + dx, face.h / 2 - dy);
        const uint8_t* got = shot.at(cx + dx, 479 - (cy + dy));
        for (int k = 0; k < 3; ++k) {
            if (std::abs(got[k] - want[k]) > 12) return false;
        }
        return true;
    }

    testing_support::TempDir dir_;
};

// Where the two buttons of a one-line question sit (engine points): centred on the view, 59
// points either side of its middle.
constexpr int kYesX = 101, kNoX = 219, kButtonsY = 210;

TEST_F(ShopAlertTest, AnUnansweredQuestionStaysOverTheShopAndAlertZeroBuys) {
    const Pixels open = play("open", "", 330);
    EXPECT_TRUE(showsFace(open, "alertButtonGo_0.png", kYesX, kButtonsY)) << "YES is not drawn over the shop";
    EXPECT_TRUE(showsFace(open, "alertButton_0.png", kNoX, kButtonsY)) << "NO is not drawn over the shop";
    EXPECT_EQ(saved("open").value("m_missileLv0", -1), 1) << "nothing is bought without an answer";
    EXPECT_EQ(saved("open").value("m_coin", -1), 1000);

    // Answered at frame 310: the panel is gone from that frame on, and the missile is bought.
    const Pixels answered = play("answered", "310 alert 0\n", 312);
    EXPECT_FALSE(showsFace(answered, "alertButtonGo_0.png", kYesX, kButtonsY));
    EXPECT_FALSE(showsFace(answered, "alertButton_0.png", kNoX, kButtonsY));
    EXPECT_EQ(saved("answered").value("m_missileLv0", -1), 2);
    EXPECT_EQ(saved("answered").value("m_coin", -1), 800);

    // NO (the last button) buys nothing.
    play("no", "310 alert 1\n", 312);
    EXPECT_EQ(saved("no").value("m_missileLv0", -1), 1);
    EXPECT_EQ(saved("no").value("m_coin", -1), 1000);
}

}  // namespace
