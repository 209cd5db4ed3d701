// The help, options and map-choice screens, run by the Director on the game's own pictures.
#include <string>
#include <typeinfo>

#include "KUIButton.h"
#include "Menu.h"
#include "SceneDifficulty.h"
#include "SceneGame.h"
#include "SceneHelp.h"
#include "SceneMenu.h"
#include "SceneOption.h"
#include "ScreenFixture.h"
#include "Sprite.h"
#include "Transition.h"

namespace {

using screens::ScreenTest;

// Adds three helpers to the screen fixture: opening a screen by its layer class, waiting out page
// turns, and going back to the main menu.
class ScreensTest : public ScreenTest {
protected:
    // Runs L's scene as the first one if nothing runs yet, otherwise replaces the running one. It
    // then draws a frame so the scene is entered before its layer is looked up, and returns null
    // if the front layer is not an L.
    template <class L>
    L* open() {
        tv::RefPtr<Scene> scene = L::scene();
        if (!director->runningScene()) {
            director->runWithScene(scene.get());
        } else {
            director->replaceScene(scene.get());
        }
        frame();
        return screen<L>();
    }
    // Frames until the page turn has handed over to the new page.
    int turnPage() {
        // At least one frame is always drawn. Drawing goes on while a TransitionScene runs but
        // stops after 121 frames, so a transition that never ends cannot hang the test. The count
        // returned is what the map test compares with the flip's one second.
        int n = 0;
        while (dynamic_cast<TransitionScene*>(director->runningScene()) || n == 0) {
            frame();
            if (++n > 120) break;
        }
        return n;
    }
    // Back to the main menu, so that the screen shown before has gone (and written what it
    // writes when it goes).
    void leaveToMenu() {
        // With no running scene there is nothing to leave. The two frames let the menu take over
        // and the old screen be freed, so whatever that screen writes on going is in the store.
        if (!director->runningScene()) return;
        director->replaceScene(SceneMenu::scene().get());
        frames(2);
    }
};

// ---- help

TEST_F(ScreensTest, HelpArrowsTurnTheTwoPagesAndHiddenArrowsOnlyClick) {
    // Every tap on an arrow clicks once, even on a hidden one, but a hidden arrow leaves the page
    // as it is. The left arrow shows only on page 1 and the right one only on page 0.
    SceneHelp* help = open<SceneHelp>();
    ASSERT_NE(help, nullptr);
    struct Step {
        const char* what;
        float x;
        int page;  // after the tap
    };
    const Step steps[] = {
        {"hidden left on page 0", 30, 0},
        {"right", 290, 1},
        {"hidden right on page 1", 290, 1},
        {"left", 30, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = effectsStarted();
        tap(s.x, 240);
        EXPECT_EQ(effectsStarted(), before + 1);
        EXPECT_EQ(help->pageNum(), s.page);
        EXPECT_EQ(help->button(0)->visible(), s.page == 1) << "left arrow";
        EXPECT_EQ(help->button(1)->visible(), s.page == 0) << "right arrow";
        ASSERT_NE(help->pagePicture(), nullptr);
        EXPECT_EQ(help->pagePicture()->parent(), help);
        EXPECT_EQ(help->pagePicture()->position(), tv::Point(160, 252));
        frame();
        if (s.page == 1) saveFrame("screen_help_1.png");
    }
    // One page picture at a time.
    int pictures = 0;
    // After four taps the current page picture must be a child of the help layer exactly once.
    for (const auto& child : help->children()) pictures += child.get() == help->pagePicture();
    EXPECT_EQ(pictures, 1);
    saveFrame("screen_help_0.png");

    // The bottom centre (160, 20) leaves help for the main menu, whose music plays again.
    tap(160, 20);
    frame();
    EXPECT_NE(screen<SceneMenu>(), nullptr);
    EXPECT_TRUE(musicPlaying()) << "the menu's music again";
}

// ---- options

TEST_F(ScreensTest, OptionBoxesToggleOnlyWhereTheTouchEnds) {
    struct Case {
        const char* what;
        tv::Point from, to;
        bool sound, bgm;  // the switches after the touch (both on before)
        int clicks;
    };
    // Box centres: effects at y 160 and music at y 280. y 420 lies outside both, and y 320 is 40
    // above the music box's centre, past its edge.
    const tv::Point effects{160, 160}, music{160, 280}, outside{160, 420};
    const Case cases[] = {
        {"ends on the effects box", effects, effects, false, true, 1},
        {"ends on the music box", music, music, true, false, 1},
        {"begins on effects, ends on music", effects, music, true, false, 1},
        {"begins on music, ends outside", music, outside, true, true, 0},
        {"near the edge of the music box, outside", music, {160, 280 + 40}, true, true, 0},
    };
    // Each case starts from the menu with both switches on, so no case inherits another's boxes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveToMenu();
        options()->SetSound(true);
        options()->SetBGM(true);
        SceneOption* screenOption = open<SceneOption>();
        ASSERT_NE(screenOption, nullptr);
        const int before = effectsStarted();
        // The touch begins at from and ends at to. Only the end point decides which box flips and
        // whether a click sounds, so a touch from effects to music flips music alone.
        tap(c.from, c.to);
        EXPECT_EQ(options()->GetSound(), c.sound);
        EXPECT_EQ(options()->GetBGM(), c.bgm);
        EXPECT_EQ(screenOption->soundBox()->GetChecked(), c.sound);
        EXPECT_EQ(screenOption->bgmBox()->GetChecked(), c.bgm);
        EXPECT_EQ(effectsStarted(), before + c.clicks);
    }
}

// The boxes show what is stored, and the store is written only when the options screen is freed,
// one frame after the menu replaces it.
TEST_F(ScreensTest, OptionsShowTheStoredSwitchesAndWriteThemWhenTheScreenGoes) {
    struct Case {
        const char* what;
        bool sound, bgm;  // stored before
        int effectTaps, musicTaps;
    };
    const Case cases[] = {
        {"effects toggled once", true, true, 1, 0},
        {"music toggled twice", true, false, 0, 2},
        {"both toggled", false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveToMenu();
        options()->SetSound(c.sound);
        options()->SetBGM(c.bgm);
        // export_ puts the set values in the store, so the unchanged check below compares the
        // store with c.sound.
        options()->export_();
        SceneOption* screenOption = open<SceneOption>();
        ASSERT_NE(screenOption, nullptr);
        EXPECT_EQ(screenOption->soundBox()->GetChecked(), c.sound);
        EXPECT_EQ(screenOption->bgmBox()->GetChecked(), c.bgm);
        for (int i = 0; i < c.effectTaps; ++i) tap(160, 160);
        for (int i = 0; i < c.musicTaps; ++i) tap(160, 280);
        frame();
        saveFrame("screen_options.png");
        // An odd number of taps flips a switch and an even number leaves it. For example, music
        // stored off and tapped twice stays off.
        const bool sound = c.effectTaps % 2 ? !c.sound : c.sound;
        const bool bgm = c.musicTaps % 2 ? !c.bgm : c.bgm;
        EXPECT_EQ(store().integerForKey("sound"), static_cast<int64_t>(c.sound)) << "nothing written while the screen is shown";

        tap(160, 20);  // back
        frame();       // the menu replaces the options
        ASSERT_NE(screen<SceneMenu>(), nullptr);
        // After back, the menu's music plays only when the new music value is on.
        EXPECT_EQ(musicPlaying(), bgm) << "the menu's music only with the music switch on";
        frame();  // the options screen is freed at this tick
        EXPECT_EQ(store().integerForKey("sound"), static_cast<int64_t>(sound));
        EXPECT_EQ(store().integerForKey("bgm"), static_cast<int64_t>(bgm));
        // Read back as the next launch would.
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
        EXPECT_EQ(options()->GetSound(), sound);
        EXPECT_EQ(options()->GetBGM(), bgm);
    }
}

// ---- map choice

TEST_F(ScreensTest, MapArrowsWriteTheChoiceAndTurnThePageWithAZoomFlip) {
    SceneDifficulty* page = open<SceneDifficulty>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageNum(), 0);
    EXPECT_FALSE(page->button(0)->visible());
    EXPECT_TRUE(page->button(1)->visible());
    saveFrame("screen_map_0.png");

    // The hidden left arrow on the first map: no sound, no page turn.
    tap(30, 214);
    EXPECT_EQ(effectsStarted(), 0);
    frame();
    EXPECT_EQ(screen<SceneDifficulty>(), page);

    // The right arrow on map 0 clicks, sets mode 1, writes it to the store at once and turns touch
    // dispatch off until the flip ends.
    tap(290, 214);
    EXPECT_EQ(effectsStarted(), 1);
    EXPECT_EQ(options()->GetMode(), 1);
    EXPECT_EQ(store().integerForKey("m_mode"), 1) << "written before the flip starts";
    EXPECT_FALSE(TouchDispatcher::sharedDispatcher()->dispatchEvents());
    frame();
    EXPECT_NE(dynamic_cast<ZoomFlipXTransition*>(director->runningScene()), nullptr);
    frames(15);
    saveFrame("screen_map_flip.png");
    // These taps fall during the flip, so no click starts and the count stays 1.
    tap(290, 214);  // touches are off while the page turns
    tap(160, 214);
    EXPECT_EQ(effectsStarted(), 1);

    // Since the tap, 16 frames have been drawn (1 plus 15). Adding turnPage's count should give
    // about 60 frames, the flip's 1 s at 60 frames a second, within 4.
    EXPECT_NEAR(16 + turnPage(), 1.0 * 60, 4) << "1.0 s, give or take the frames that start and end it";
    SceneDifficulty* next = screen<SceneDifficulty>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, page);
    EXPECT_EQ(next->pageNum(), 1);
    EXPECT_TRUE(next->button(0)->visible());
    EXPECT_TRUE(next->button(1)->visible());
    EXPECT_TRUE(TouchDispatcher::sharedDispatcher()->dispatchEvents());
    saveFrame("screen_map_1.png");
    ASSERT_NE(next->mapPicture(), nullptr);
    EXPECT_EQ(next->mapPicture()->position(), tv::Point(160, 214));
    EXPECT_EQ(next->titlePicture()->position(), tv::Point(160, 286));

    // The left arrow on map 1 turns back to page 0 and writes mode 0.
    tap(30, 214);  // back to the first map
    turnPage();
    ASSERT_NE(screen<SceneDifficulty>(), nullptr);
    EXPECT_EQ(screen<SceneDifficulty>()->pageNum(), 0);
    EXPECT_EQ(store().integerForKey("m_mode"), 0);
}

// The page number is the stored mode as it is, even out of range. Out of range there are no map or
// title pictures, and both arrows show.
TEST_F(ScreensTest, MapBoundsAndMapsOutOfRange) {
    struct Case {
        const char* what;
        int32_t stored;
        bool pictures, left, right;  // shown
        float tapX;                  // an arrow
        // An afterTap of -100 marks a tap that must not click, change the mode or turn the page.
        int32_t afterTap;            // stored map after it (-100: no turn, no sound)
    };
    // Each arrow only steps toward the range. From 7, left goes to 6 and right does nothing; from
    // -2, right goes to -1 and left does nothing. On the last map, 3, right does nothing.
    const Case cases[] = {
        {"last map, right arrow", 3, true, true, false, 290, -100},
        {"last map, left arrow", 3, true, true, false, 30, 2},
        {"above the range, right arrow", 7, false, true, true, 290, -100},
        {"above the range, left arrow", 7, false, true, true, 30, 6},
        {"below the range, left arrow", -2, false, true, true, 30, -100},
        {"below the range, right arrow", -2, false, true, true, 290, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options()->SetMode(c.stored);
        SceneDifficulty* page = open<SceneDifficulty>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageNum(), c.stored);
        EXPECT_EQ(page->mapPicture() != nullptr, c.pictures);
        EXPECT_EQ(page->titlePicture() != nullptr, c.pictures);
        EXPECT_EQ(page->button(0)->visible(), c.left);
        EXPECT_EQ(page->button(1)->visible(), c.right);
        const int before = effectsStarted();
        tap(c.tapX, 214);
        if (c.afterTap == -100) {
            EXPECT_EQ(effectsStarted(), before);
            EXPECT_EQ(options()->GetMode(), c.stored);
            frame();
            EXPECT_EQ(screen<SceneDifficulty>(), page);
        } else {
            EXPECT_EQ(effectsStarted(), before + 1);
            EXPECT_EQ(options()->GetMode(), c.afterTap);
            turnPage();
            ASSERT_NE(screen<SceneDifficulty>(), nullptr);
            EXPECT_EQ(screen<SceneDifficulty>()->pageNum(), c.afterTap);
        }
    }
}

// Start at the map's centre and the map name at y 415 both open the play screen, while back at y
// 20 opens the menu. Each clicks once, music plays, and the chosen map 2 is kept.
TEST_F(ScreensTest, MapStartAndTitleOpenThePlayScreenAndBackReturnsToTheMenu) {
    struct Case {
        const char* button;
        tv::Point at;
        const std::type_info& screen;
    };
    const Case cases[] = {
        {"start", {160, 214}, typeid(SceneGame)},
        {"map name", {160, 415}, typeid(SceneGame)},
        {"back", {160, 20}, typeid(SceneMenu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        options()->SetMode(2);
        ASSERT_NE(open<SceneDifficulty>(), nullptr);
        const int before = effectsStarted();
        tap(c.at.x, c.at.y);
        EXPECT_EQ(effectsStarted(), before + 1);
        frame();
        Layer* shown = screen<Layer>();
        ASSERT_NE(shown, nullptr);
        // typeid on the dereferenced layer gives its dynamic class, so this checks the exact
        // screen class, not just a Layer.
        EXPECT_EQ(typeid(*shown), c.screen);
        EXPECT_TRUE(musicPlaying());
        EXPECT_EQ(options()->GetMode(), 2);
    }
}

}  // namespace
