// The splash, the intro and the main menu, run by the Director on the game's own pictures.
#include <algorithm>
#include <array>
#include <string>
#include <typeinfo>
#include <vector>

#include "AlertPanel.h"
#include "LabelAtlas.h"
#include "Menu.h"
#include "SceneDifficulty.h"
#include "SceneGame.h"
#include "SceneHelp.h"
#include "SceneIntro.h"
#include "SceneMenu.h"
#include "SceneOption.h"
#include "SceneOriel.h"
#include "ScreenFixture.h"
#include "Sprite.h"

namespace {

using screens::ScreenTest;

class SplashTest : public ScreenTest {
protected:
    // The percentages the splash showed, one per frame, until the intro took its place.
    std::vector<int> runSplash(int maxFrames) {
        std::vector<int> shown;
        for (int i = 0; i < maxFrames; ++i) {
            SceneOriel* splash = screen<SceneOriel>();
            if (!splash) break;
            shown.push_back(std::stoi(splash->loadingLabel()->string()));
            frame();
        }
        return shown;
    }
};

TEST_F(SplashTest, CountsUpForItsOwnTimeIgnoringTouchesThenOpensTheIntro) {
    start(SceneOriel::scene());
    ASSERT_NE(screen<SceneOriel>(), nullptr);
    saveFrame("screen_splash_first.png");
    tap(160, 240);
    tap(132, 220);

    std::vector<int> shown = runSplash(200);
    ASSERT_NE(screen<SceneIntro>(), nullptr) << "the intro follows the splash";
    EXPECT_EQ(shown.front(), 0);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]) << i;
    EXPECT_LT(shown.back(), 100) << "the splash is gone before it could show 100";
    EXPECT_GE(shown.back(), 97);
    // 1.6 s of frames after the first step, which only starts the timer.
    EXPECT_NEAR(static_cast<double>(shown.size()), 1.6 * 60 + 2, 1.0);
    EXPECT_TRUE(musicPlaying()) << "the intro's music";
    EXPECT_EQ(effectsStarted(), 0);
}

TEST_F(SplashTest, TheGlowKeepsItsDitherInSixteenBitColour) {
    // The view draws in RGB565, where the splash's wide glow would fall into flat rings many
    // pixels wide; its picture is pre-dithered to 565 levels and must reach the screen so. A
    // patch of the glow away from the logo and the texts: no row may hold one colour for long.
    start(SceneOriel::scene());
    frame();
    int longest = 0;
    for (int y = 80; y < 180; ++y) {
        int run = 0;
        std::array<int, 3> last{-1, -1, -1};
        for (int x = 10; x < 110; ++x) {
            const std::array<int, 3> c = at(x, y);
            run = c == last ? run + 1 : 1;
            last = c;
            longest = std::max(longest, run);
        }
    }
    EXPECT_LT(longest, 24) << "the glow shows flat bands";
}

TEST_F(SplashTest, TimeSpentPausedCountsOnTheOwnClock) {
    start(SceneOriel::scene());
    frames(10);
    director->pause();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(platform::RunLoop::main().runOnce());  // 2 s at 4 frames a second
    ASSERT_NE(screen<SceneOriel>(), nullptr) << "no timer runs while paused";
    director->resume();
    frame();  // the first step after the pause sees the whole gap
    frame();
    EXPECT_NE(screen<SceneIntro>(), nullptr);
}

TEST_F(ScreenTest, IntroPromptBlinksAndAnyLiftedFingerOpensTheMenuWithoutAClick) {
    start(SceneIntro::scene());
    EXPECT_TRUE(musicPlaying());
    frames(2);  // the timer's first call only starts it; its first step starts the blink timer
    saveFrame("screen_intro.png");

    // Two cycles of 1.4 s: shown for 0.98 s, hidden for 0.42 s.
    std::vector<int> runs;  // lengths of equal-visibility runs, shown first
    bool last = true;
    runs.push_back(0);
    for (int i = 0; i < 168; ++i) {
        const bool visible = screen<SceneIntro>()->touchPrompt()->visible();
        if (visible != last) runs.push_back(0);
        last = visible;
        ++runs.back();
        frame();
    }
    ASSERT_GE(runs.size(), 4u);
    // Within the frame that crosses each boundary.
    EXPECT_NEAR(runs[0], 0.98 * 60, 1.5);
    EXPECT_NEAR(runs[1], 0.42 * 60, 1.5);
    EXPECT_NEAR(runs[2], 0.98 * 60, 1.5);
    EXPECT_NEAR(runs[3], 0.42 * 60, 1.5);

    // A finger that only goes down changes nothing; lifted anywhere, it opens the menu.
    input->began({0, 1}, {20, 30});
    frame();
    ASSERT_NE(screen<SceneIntro>(), nullptr);
    input->ended({0, 1}, {300, 400});
    frame();
    EXPECT_NE(screen<SceneMenu>(), nullptr);
    EXPECT_EQ(effectsStarted(), 0);
    EXPECT_TRUE(musicPlaying()) << "the menu's music";
}

class MainMenuTest : public ScreenTest {
protected:
    void openMenu() {
        if (!director->runningScene()) {
            start(SceneMenu::scene());
        } else {
            director->replaceScene(SceneMenu::scene().get());
            frame();
        }
        ASSERT_NE(screen<SceneMenu>(), nullptr);
    }
};

TEST_F(MainMenuTest, ButtonsOpenTheirScreensWithAClick) {
    struct Case {
        const char* button;
        float y;
        const std::type_info& screen;
        bool musicAfter;  // the next screen's own music (the menu's stops as it goes)
    };
    const Case cases[] = {
        {"help", 155, typeid(SceneHelp), false},
        {"options", 236, typeid(SceneOption), false},
        {"continue", 317, typeid(SceneGame), true},
        {"new game", 398, typeid(SceneDifficulty), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openMenu();
        EXPECT_TRUE(musicPlaying());
        const int before = effectsStarted();
        tap(160, c.y);
        EXPECT_EQ(effectsStarted(), before + 1) << "one click";
        frame();
        Layer* shown = screen<Layer>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(typeid(*shown), c.screen);
        EXPECT_EQ(musicPlaying(), c.musicAfter);
    }
    openMenu();
    saveFrame("screen_menu.png");
}

TEST_F(MainMenuTest, RankingOpensTheScorePageOverTheMenuUntilBack) {
    std::string why;
    auto settings = platform::ServiceSettings::loadFromResources(&why);
    ASSERT_TRUE(settings) << why;
    platform::setServiceSettings(*settings);
    auto* board = platform::Leaderboard::shared();
    ASSERT_TRUE(board->initialize(settings->productKey, settings->productSecret, settings->displayName));
    board->submitScore(4321, settings->leaderboardId);

    openMenu();
    SceneMenu* menu = screen<SceneMenu>();
    tap(160, 74);
    const platform::AlertRecord* page = platform::openAlert();
    ASSERT_NE(page, nullptr);
    auto* rows = dynamic_cast<const ScorePage*>(page->content.get());
    ASSERT_NE(rows, nullptr) << "a score page";
    ASSERT_EQ(rows->rows.size(), 1u);
    EXPECT_EQ(rows->rows[0].score, "4321");
    EXPECT_EQ(effectsStarted(), 1);
    frame();
    saveFrame("screen_ranking.png");
    EXPECT_EQ(screen<SceneMenu>(), menu) << "no change of screen";
    auto* panel = dynamic_cast<AlertPanel*>(director->overlayNode());
    ASSERT_NE(panel, nullptr);

    // The menu's buttons under the page take nothing: NEW GAME lies outside the panel.
    tap(160, 398);
    frames(2);
    EXPECT_EQ(screen<SceneMenu>(), menu);
    EXPECT_NE(platform::openAlert(), nullptr);
    EXPECT_EQ(effectsStarted(), 1) << "no click from a button behind the page";

    const tv::Rect back = panel->buttonRect(0);
    tap(back.origin.x + back.size.width / 2, back.origin.y + back.size.height / 2);
    EXPECT_EQ(platform::openAlert(), nullptr);
    frame();
    EXPECT_EQ(director->overlayNode(), nullptr);
    tap(160, 398);
    frame();
    EXPECT_EQ(screen<SceneMenu>(), nullptr) << "the menu takes touches again once the page is closed";
}

TEST_F(MainMenuTest, NewGameResetsTheCampaignInMemoryOnly) {
    options()->SetCoin(500);
    options()->SetScore(9000);
    options()->SetMode(2);
    options()->SetHighScore(12000);
    options()->export_();

    openMenu();
    tap(160, 398);
    EXPECT_EQ(options()->GetCoin(), 0);
    EXPECT_EQ(options()->GetScore(), 0);
    EXPECT_EQ(options()->GetMode(), 0);
    EXPECT_EQ(options()->GetHighScore(), 12000) << "the best score stays";
    EXPECT_EQ(store().integerForKey("m_coin"), 500) << "the stored progress waits for the next write";
    frame();
    ASSERT_NE(screen<SceneDifficulty>(), nullptr);
    EXPECT_EQ(screen<SceneDifficulty>()->pageNum(), 0) << "the map choice starts on the first map";
}

}  // namespace
