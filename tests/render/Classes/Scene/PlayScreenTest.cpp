// The play screen's layer: its own clock, its touches and tilt, its music, and the save when it
// goes. The game itself is the game-play manager's, tested on its own.
#include "Accelerometer.h"
#include "MyGameManager.h"
#include "SceneGame.h"
#include "SceneMenu.h"
#include "ScreenFixture.h"

namespace {

using screens::ScreenTest;

class PlayScreenTest : public ScreenTest {
protected:
    SceneGame* openGame() {
        director->runWithScene(SceneGame::scene().get());
        frame();
        return screen<SceneGame>();
    }
};

TEST_F(PlayScreenTest, TheManagerGetsTheSecondsOfTheOwnClock) {
    SceneGame* game = openGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->manager(), nullptr);
    EXPECT_TRUE(musicPlaying());
    saveFrame("screen_play.png");
    frames(2);  // the timer's first call only starts it
    EXPECT_FLOAT_EQ(game->lastElapsed(), 0.0f) << "the first run";
    frame();
    EXPECT_NEAR(game->lastElapsed(), 1.0f / 60, 1e-6);

    // Inactive for two seconds: no run meanwhile, and the first one after gets the whole gap.
    director->pause();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(platform::RunLoop::main().runOnce());
    director->resume();
    frame();
    EXPECT_NEAR(game->lastElapsed(), 2.0f + 1.0f / 60, 1e-3);
}

TEST_F(PlayScreenTest, TouchesKeepWhereTheyBeganAndTiltGoesToTheLayer) {
    SceneGame* game = openGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->startPos(), tv::Point(0, 0));
    EXPECT_EQ(platform::Accelerometer::sharedAccelerometer()->delegate(), game);

    input->began({0, 1}, {100, 50});
    input->moved({0, 1}, {200, 300});
    EXPECT_EQ(game->startPos(), tv::Point(100, 430)) << "engine coordinates, and moving changes nothing";
    input->ended({0, 1}, {200, 300});
    EXPECT_EQ(game->startPos(), tv::Point(100, 430));
    platform::Accelerometer::sharedAccelerometer()->accelerate({0, 0.3, -0.2, -0.9});  // no crash, any state
}

TEST_F(PlayScreenTest, LeavingStopsTheMusicAndTheClockAndTheFreedScreenSavesTheProgress) {
    options()->SetCoin(321);
    options()->SetScore(4500);
    options()->SetEnergy(2, 40);
    SceneGame* game = openGame();
    ASSERT_NE(game, nullptr);
    frames(3);
    EXPECT_FALSE(store().hasKey("m_coin")) << "nothing written while playing";

    director->replaceScene(SceneMenu::scene().get());
    frame();  // the menu takes over; the play screen is left
    ASSERT_NE(screen<SceneMenu>(), nullptr);
    EXPECT_FALSE(platform::Accelerometer::sharedAccelerometer()->delegate() == game);
    frame();  // the play screen is freed at this tick and its manager saves
    EXPECT_EQ(store().integerForKey("m_coin"), 321);
    EXPECT_EQ(store().integerForKey("m_score"), 4500);
    EXPECT_EQ(store().integerForKey("m_energy2"), 40);
    EXPECT_TRUE(musicPlaying()) << "the menu's music";
}

}  // namespace
