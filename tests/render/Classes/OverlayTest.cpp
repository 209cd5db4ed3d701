// The pause, options and game-over overlays in a real game: the curtain, the buttons parked
// off-screen while hidden, the state each button sets, the check boxes, the game-over score and
// the retry.
#include "HudPlayFixture.h"

namespace {

using play_test::PlayTest;

// Adds checks of where the overlay menus sit to the play fixture's manager, start, play and
// addZombie. A hidden overlay menu is parked at (-100, -100) and is invisible.
class OverlayTest : public PlayTest {
protected:
    // Positions are compared exactly, so the overlay code must put its menus on these very
    // coordinates, not merely near them.
    static void expectAt(Menu* menu, float x, float y, bool shown) {
        EXPECT_EQ(menu->position().x, x);
        EXPECT_EQ(menu->position().y, y);
        EXPECT_EQ(menu->visible(), shown);
    }
    // The three pause buttons stand in a column at x 160, on rows 316, 256 and 196 from index 0
    // down. While hidden, each one is parked.
    void expectPauseButtons(bool shown) {
        const float ys[3] = {316, 256, 196};
        for (int i = 0; i < 3; ++i)
            expectAt(manager->m_menuPause[i], shown ? 160 : -100, shown ? ys[i] : -100, shown);
    }
    // Pausing switches the state at once, but the buttons come only after the curtain's animation.
    // 0.65 s is past that point: the test below finds them still hidden at 0.35 s and shown by
    // 0.65 s.
    void pause() {
        manager->callBackMenu(nullptr);
        play(0.65f);
        ASSERT_EQ(manager->m_gameState, kGameStatePause);
    }
};

// The curtain is mirrored by a horizontal scale of -1 and shows as soon as the pause callback
// runs, before any frame is drawn.
TEST_F(OverlayTest, PauseClosesTheMirroredCurtainThenShowsItsButtons) {
    start();
    objEnermy* zombie = addZombie(tv::Point(100, 400));
    expectPauseButtons(false);
    manager->callBackMenu(nullptr);
    EXPECT_EQ(manager->m_gameState, kGameStatePause);
    kAniObject* curtain = manager->m_spPopupBack;
    EXPECT_TRUE(curtain->visible());
    EXPECT_EQ(curtain->scaleX(), -1);

    // One frame of 1/60 s starts the animation, so its texture rect is at the sheet's first
    // column.
    manager->run(1.0f / 60);
    EXPECT_EQ(curtain->textureRect().origin.x, 0) << "the first frame";
    // After 0.35 s more the animation has reached the sheet's second row (y 480), yet the buttons
    // are still parked.
    play(0.35f);
    EXPECT_EQ(curtain->textureRect().origin.y, 480) << "the second row by now";
    expectPauseButtons(false);
    // By 0.65 s the buttons are shown and the curtain stays on its last frame, at (640, 480). The
    // zombie keeping y 400 shows that pausing stops the world's movement.
    play(0.3f);
    expectPauseButtons(true);
    EXPECT_EQ(curtain->textureRect().origin.x, 640) << "rests on the last frame";
    EXPECT_EQ(curtain->textureRect().origin.y, 480);
    EXPECT_EQ(zombie->position().y, 400) << "nothing else moves";

    // Resuming hides the curtain and parks the buttons at once, without waiting for any frame.
    manager->callBackPauseResume(nullptr);
    EXPECT_EQ(manager->m_gameState, kGameStatePlaying);
    EXPECT_FALSE(curtain->visible());
    expectPauseButtons(false);
}

TEST_F(OverlayTest, PauseStopsTheMusicAndResumeRestartsItOnlyWhenSwitchedOn) {
    SingletonSoundManager* music = SingletonSoundManager::sharedSoundManager();
    music->loadBackgroundMusicWithKey("BGM_Game", "BGM_Game", "wav");
    start();
    // The loop count is the largest uint32_t value.
    music->playMusicWithKey("BGM_Game", static_cast<uint32_t>(-1));
    ASSERT_NE(music->backgroundMusicPlayer(), nullptr);
    ASSERT_TRUE(music->backgroundMusicPlayer()->isPlaying());

    pause();
    EXPECT_FALSE(music->backgroundMusicPlayer()->isPlaying());
    manager->callBackPauseResume(nullptr);
    ASSERT_NE(music->backgroundMusicPlayer(), nullptr);
    EXPECT_TRUE(music->backgroundMusicPlayer()->isPlaying());

    // With the music switch off, resuming leaves the music stopped, although pausing stopped it
    // just the same.
    options()->SetBGM(false);
    pause();
    manager->callBackPauseResume(nullptr);
    EXPECT_FALSE(music->backgroundMusicPlayer()->isPlaying());
}

// Every state other than playing is forced straight into the manager. Neither the pause callback
// nor the shop callback may then change it or show the curtain.
TEST_F(OverlayTest, PauseAndShopWorkOnlyWhilePlaying) {
    start();
    for (int state : {kGameStatePause, kGameStateOption, kGameStateGameOver, kGameStateShop}) {
        manager->m_gameState = state;
        manager->callBackMenu(nullptr);
        manager->callBackShop(nullptr);
        EXPECT_EQ(manager->m_gameState, state);
        EXPECT_FALSE(manager->m_spPopupBack->visible()) << state;
    }
}

// The boxes start from the stored switches (effects on, music off). Flipping them changes only the
// boxes, and the back button writes them to the options.
TEST_F(OverlayTest, OptionBoxesFlipWhereATouchEndsAndAreStoredByBack) {
    options()->SetSound(true);
    options()->SetBGM(false);
    start();
    pause();
    manager->callBackPauseOption(nullptr);
    EXPECT_EQ(manager->m_gameState, kGameStateOption);
    expectPauseButtons(false);
    // Only option menu 0 is checked. It stands at (160, 196), the row of the lowest pause button,
    // while the pause buttons are parked.
    expectAt(manager->m_menuOption[0], 160, 196, true);
    EXPECT_TRUE(manager->m_spOptionBGM->visible());
    EXPECT_TRUE(manager->m_pCheckOptionEffect->GetChecked());
    EXPECT_FALSE(manager->m_pCheckOptionBGM->GetChecked());
    EXPECT_TRUE(manager->m_spPopupBack->visible()) << "the curtain stays behind the options";

    // clickScreen takes the touch's begin and end points, and only the end point decides which box
    // flips: music at (220, 316), effects at (220, 256).
    manager->clickScreen(tv::Point(20, 20), tv::Point(220, 316));  // began elsewhere, ended on music
    EXPECT_TRUE(manager->m_pCheckOptionBGM->GetChecked());
    manager->clickScreen(tv::Point(220, 256), tv::Point(20, 20));  // ended elsewhere: nothing
    EXPECT_TRUE(manager->m_pCheckOptionEffect->GetChecked());
    manager->clickScreen(tv::Point(20, 20), tv::Point(220, 256));
    EXPECT_FALSE(manager->m_pCheckOptionEffect->GetChecked());
    EXPECT_FALSE(options()->GetBGM()) << "nothing stored before back";

    // Back stores both boxes, returns to the pause state, brings the pause buttons back and parks
    // the option menu.
    manager->callBackOptionBack(nullptr);
    EXPECT_TRUE(options()->GetBGM());
    EXPECT_FALSE(options()->GetSound());
    EXPECT_EQ(manager->m_gameState, kGameStatePause);
    expectPauseButtons(true);
    expectAt(manager->m_menuOption[0], -100, -100, false);
    EXPECT_FALSE(manager->m_pCheckOptionBGM->visible());

    // Stored on disk too: a new launch reads them back.
    UserOptions::resetForTesting();
    platform::UserDefaults::resetStandardForTesting();
    EXPECT_TRUE(options()->GetBGM());
    EXPECT_FALSE(options()->GetSound());
}

// A caption's left edge is its x minus its width times its anchor. For example, x 100, width 80
// and anchor 0.5 span 60 to 140, and 140 must not pass the left edge of its switch's hit rect.
TEST_F(OverlayTest, OptionCaptionsStandOnScreenLeftOfTheirSwitches) {
    // The captions' pictures, at the size they were generated, on the row of the switch each
    // names, whole on the screen and clear of the switch.
    start();
    const std::pair<Sprite*, KUIButton*> rows[] = {{manager->m_spOptionBGM, manager->m_pCheckOptionBGM.get()},
                                                   {manager->m_spOptionEffect, manager->m_pCheckOptionEffect.get()}};
    for (auto [caption, box] : rows) {
        const float w = caption->contentSize().width, left = caption->position().x - w * caption->anchorPoint().x;
        SCOPED_TRACE(testing::Message() << "caption from x " << left << " to " << left + w);
        EXPECT_GT(w, 0);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + w, box->hitRect().origin.x) << "runs under its switch";
        EXPECT_EQ(caption->position().y, box->position().y);
    }
}

TEST_F(OverlayTest, GameOverShowsTheScoreCentred) {
    start();
    expectAt(manager->m_menuGameOver[0], -100, -100, false);
    // Each pair is a score and the label's expected x. The label is recentred for each score: five
    // digits put it at 100, one digit at 148, and it stays on row 252.
    const std::pair<int, float> scores[] = {{12345, 100}, {7, 148}, {0, 148}};
    for (auto [score, x] : scores) {
        manager->m_score = score;
        manager->showGameOverUI(true);
        EXPECT_EQ(manager->m_labelGameOverScore->string(), std::to_string(score));
        EXPECT_EQ(manager->m_labelGameOverScore->position().x, x) << score;
        EXPECT_EQ(manager->m_labelGameOverScore->position().y, 252) << score;
        EXPECT_TRUE(manager->m_labelGameOverScore->visible());
    }
    // After the last show the two game-over menus stand at (160, 202) and (160, 162). Hiding them
    // parks them and hides the score label.
    expectAt(manager->m_menuGameOver[0], 160, 202, true);
    expectAt(manager->m_menuGameOver[1], 160, 162, true);
    manager->showGameOverUI(false);
    expectAt(manager->m_menuGameOver[1], -100, -100, false);
    EXPECT_FALSE(manager->m_labelGameOverScore->visible());
}

TEST_F(OverlayTest, RetryStartsANewCampaignInPlace) {
    // Only missile types 0 to 3 are raised to level 3. After the retry, type 0 must be back at 1
    // and types 1 to 5 at 0.
    for (int t = 0; t < 4; ++t) options()->SetMissileLv(t, 3);
    options()->SetCoin(900);
    options()->SetScore(5000);
    options()->SetEnergy(5, 20);
    start();
    ASSERT_NE(manager->m_spDamageBuild[5], nullptr);
    addZombie(tv::Point(100, 400));
    manager->m_missileState = kMissileStateMove;
    manager->m_spMissile[0]->setVisible(true);
    manager->m_spMissile[0]->setRotation(80);
    // Building 4 is given 100 energy, building 2 gets 10 and all others 0. The 10 damage on
    // building 2 then empties it and ends the game, with 5000 recorded as the high score before
    // any retry.
    for (int b = 0; b < 9; ++b) manager->m_energyBuild[b] = b == 4 ? 100 : (b == 2 ? 10 : 0);
    manager->setBuildDamage(10, 2);  // the last outer building falls
    ASSERT_EQ(manager->m_gameState, kGameStateGameOver);
    EXPECT_EQ(options()->GetHighScore(), 5000);

    // Retry resets everything in place: money, score and the coin label to 0, total energy to 800,
    // and waves back to stage 0. Attackers and frame effects are cleared, all nine buildings lose
    // their damage sprites, and the missile returns to empty and unrotated.
    manager->callBackGameOverRestart(nullptr);
    EXPECT_EQ(manager->m_gameState, kGameStatePlaying);
    EXPECT_EQ(options()->GetMissileLv(0), 1);
    for (int t = 1; t < 6; ++t) EXPECT_EQ(options()->GetMissileLv(t), 0) << t;
    EXPECT_EQ(manager->m_gameMoney, 0);
    EXPECT_EQ(manager->m_score, 0);
    EXPECT_EQ(manager->m_labelCoin->string(), "0");
    EXPECT_EQ(manager->getTotalEnergy(), 800);
    EXPECT_EQ(manager->getCurStage(), 0) << "the waves from the first";
    EXPECT_TRUE(manager->m_attackers.empty());
    EXPECT_TRUE(manager->m_frameEffects.empty());
    for (int b = 0; b < 9; ++b) {
        EXPECT_EQ(manager->m_spDamageBuild[b], nullptr) << b;
        EXPECT_FALSE(manager->m_spTile[b]->visible()) << b;
        EXPECT_TRUE(manager->m_spObject[b]->visible()) << b;
    }
    EXPECT_EQ(manager->m_missileState, kMissileStateEmpty);
    EXPECT_FALSE(manager->m_spMissile[0]->visible());
    EXPECT_EQ(manager->m_spMissile[0]->rotation(), 0);
    expectAt(manager->m_menuGameOver[0], -100, -100, false);
    EXPECT_FALSE(manager->m_spGameOverBack->visible());
}

// From the pause, the main-menu button saves 777 as the high score at once and keeps the pause
// state. The scene changes only at the next frame.
TEST_F(OverlayTest, MainMenuFromThePauseSavesTheBestScoreAndLeaves) {
    options()->SetScore(777);
    start();
    pause();
    manager->callBackPauseMainmenu(nullptr);
    EXPECT_EQ(options()->GetHighScore(), 777);
    EXPECT_EQ(manager->m_gameState, kGameStatePause);
    frame();
    EXPECT_NE(director->runningScene(), scene.get());
}

}  // namespace
