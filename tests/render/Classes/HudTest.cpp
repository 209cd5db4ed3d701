// The play HUD in a real game: the missile strip and its arrows, the level badges, the reload
// overlays and the placing of the score and coin digits.
#include "HudPlayFixture.h"

namespace {

using play_test::PlayTest;
using play_test::textureOf;

// Adds a checker that compares the whole strip, every icon and every badge, against the five slot
// types a test expects.
class HudTest : public PlayTest {
protected:
    // The types the strip's five slots show, -1 for an empty slot; checks icons and badges.
    void expectStrip(std::vector<int> types) {
        // Each of the six types is checked. Its icon must be visible exactly when some slot lists
        // it, and then sit at x 71 + 44 * slot, y 20; for example, type 3 in slot 2 is expected at
        // (159, 20). The list must hold five entries, and -1 never matches a type, so an empty
        // slot shows no icon.
        for (int t = 0; t < 6; ++t) {
            bool shown = false;
            for (int slot = 0; slot < 5; ++slot) {
                if (types[slot] != t) continue;
                shown = true;
                EXPECT_EQ(manager->m_spMissileIcon[t]->position().x, 71 + 44 * slot) << "type " << t;
                EXPECT_EQ(manager->m_spMissileIcon[t]->position().y, 20) << "type " << t;
            }
            EXPECT_EQ(manager->m_spMissileIcon[t]->visible(), shown) << "type " << t;
        }
        // Badges are indexed by slot, not by type. An empty slot must have no badge. A filled one
        // must show missile_lv<level>.png for its type's stored level, 21 points above the icon at
        // y 41.
        for (int slot = 0; slot < 5; ++slot) {
            Sprite* badge = manager->m_spMissileLv[slot];
            if (types[slot] < 0) {
                EXPECT_EQ(badge, nullptr) << "slot " << slot;
                continue;
            }
            ASSERT_NE(badge, nullptr) << "slot " << slot;
            const int lv = options()->GetMissileLv(types[slot]);
            EXPECT_EQ(badge->texture(), textureOf("missile_lv" + std::to_string(lv) + ".png")) << "slot " << slot;
            EXPECT_EQ(badge->position().x, 71 + 44 * slot);
            EXPECT_EQ(badge->position().y, 41);
        }
    }
};

// With a fresh store only type 0 is owned, so both arrows leave the strip's start at 0.
TEST_F(HudTest, ANewCampaignShowsOnlyTheFirstTypeAndTheArrowsStayPut) {
    start();
    expectStrip({0, -1, -1, -1, -1});
    manager->callBackRight(nullptr);
    manager->callBackLeft(nullptr);
    EXPECT_EQ(manager->m_missleIconStart, 0);
    expectStrip({0, -1, -1, -1, -1});
}

// Types 0 to 4 get levels 1 to 5, so five of the six types are owned and the strip is full but
// cannot scroll yet.
TEST_F(HudTest, TheStripScrollsOnlyWhenEveryTypeIsOwned) {
    for (int t = 0; t < 5; ++t) options()->SetMissileLv(t, t + 1);
    start();
    expectStrip({0, 1, 2, 3, 4});
    manager->callBackRight(nullptr);
    EXPECT_EQ(manager->m_missleIconStart, 0) << "five owned: type 5 is still for sale";

    // Type 5 is stored only after the start, and the next arrow press already scrolls, so
    // ownership is read when the arrow is pressed.
    options()->SetMissileLv(5, 2);
    manager->callBackRight(nullptr);
    expectStrip({1, 2, 3, 4, 5});
    // Six types in five slots allow at most start 1, so a second right press stays there.
    manager->callBackRight(nullptr);
    EXPECT_EQ(manager->m_missleIconStart, 1);
    manager->callBackLeft(nullptr);
    expectStrip({0, 1, 2, 3, 4});
}

TEST_F(HudTest, ARetryThatTakesTheMissilesAwayPutsTheStripBackAtItsStart) {
    for (int t = 0; t < 6; ++t) options()->SetMissileLv(t, 1);
    start();
    manager->callBackRight(nullptr);
    ASSERT_EQ(manager->m_missleIconStart, 1);
    // The restart is only tested from the game-over state, which the test forces.
    manager->m_gameState = kGameStateGameOver;
    manager->callBackGameOverRestart(nullptr);
    EXPECT_EQ(manager->m_missleIconStart, 0);
    expectStrip({0, -1, -1, -1, -1});
    // A second refresh right after the restart must leave the same single-icon strip.
    manager->refreshMissleIcon();  // no badge is removed twice
    expectStrip({0, -1, -1, -1, -1});
    tap(tv::Point(71, 20));
    EXPECT_EQ(manager->m_missileState, kMissileStateAppear) << "slot 0 loads the one type owned";
    EXPECT_EQ(manager->m_missileType, 0);
}

TEST_F(HudTest, TheStripNeverStartsPastTheOwnedTypes) {
    struct Case {
        int owned;  // types 0 .. owned - 1 at level 1
        int start, shown;
    };
    // Each case is {owned, start asked, start shown}. With six owned, both start 1 and start 3
    // give 1, that is 6 - 5. With five owned or fewer, or a negative start, the start shown is 0.
    const Case cases[] = {{6, 1, 1}, {6, 3, 1}, {5, 1, 0}, {1, 1, 0}, {6, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owned << " owned, start " << c.start);
        for (int t = 0; t < 6; ++t) options()->SetMissileLv(t, t < c.owned ? 1 : 0);
        start();
        manager->m_missleIconStart = c.start;
        manager->refreshMissleIcon();
        EXPECT_EQ(manager->m_missleIconStart, c.shown);
        std::vector<int> strip(5);
        // Slots past the owned types are empty. For example, one owned type with start 0 gives {0,
        // -1, -1, -1, -1}.
        for (int slot = 0; slot < 5; ++slot) strip[slot] = c.shown + slot < c.owned ? c.shown + slot : -1;
        expectStrip(strip);
    }
}

TEST_F(HudTest, CoinsStayRightAlignedAndTheScoreGrowsToTheRight) {
    start();
    EXPECT_EQ(manager->m_labelScore->string(), "0");
    EXPECT_EQ(manager->m_labelScore->position().x, 152);
    EXPECT_EQ(manager->m_labelScore->position().y, 453);
    // The coin label keeps its right side fixed: x drops 16 per extra digit, so 174 for one digit,
    // 158 for two and 126 for four (174 - 3 * 16).
    const std::pair<int, float> coins[] = {{0, 174}, {7, 174}, {10, 158}, {1234, 126}};
    for (auto [amount, x] : coins) {
        manager->m_gameMoney = amount;
        manager->refreshCoin();
        EXPECT_EQ(manager->m_labelCoin->string(), std::to_string(amount));
        EXPECT_EQ(manager->m_labelCoin->position().x, x) << amount;
        EXPECT_EQ(manager->m_labelCoin->position().y, 48) << amount;
    }
    // The score keeps x 152 even at five digits, so it grows to the right from a fixed left side.
    manager->m_score = 98765;
    manager->refreshScore();
    EXPECT_EQ(manager->m_labelScore->string(), "98765");
    EXPECT_EQ(manager->m_labelScore->position().x, 152);
}

TEST_F(HudTest, AReloadOverlayShrinksFromTheBottomOfItsIcon) {
    start();
    kAni* reload = manager->m_aniFireReady[0].get();
    struct Case {
        float elapsed;  // of the 5 s reload of the first type
        float height, y;
    };
    // Each case is {elapsed, height, y}. Height follows 32 * (1 - elapsed / 5), and y is 20 + (32
    // - height) / 2. At 1.25 s the overlay is 24 high with its centre at 24, spanning 12 to 36, so
    // the top stays at 36 while the bottom rises.
    const Case cases[] = {{0, 32, 20}, {1.25f, 24, 24}, {2.5f, 16, 28}, {5, 0, 36}};
    for (const Case& c : cases) {
        // The timer is reset for each case, so elapsed times do not add up from one case to the
        // next.
        reload->reset();
        reload->update(0);
        reload->update(c.elapsed);
        manager->refreshMissleReady();
        AtlasSprite* overlay = manager->m_spReadyState[0];
        EXPECT_EQ(overlay->textureRect().size.width, 32) << c.elapsed;
        EXPECT_FLOAT_EQ(overlay->textureRect().size.height, c.height) << c.elapsed;
        EXPECT_FLOAT_EQ(overlay->position().x, 71) << c.elapsed;
        EXPECT_FLOAT_EQ(overlay->position().y, c.y) << c.elapsed;
    }
}

TEST_F(HudTest, ReloadOverlaysSitOnTheirIconsBeforeTheFirstFrame) {
    start();  // built, not yet updated
    for (int type = 0; type < MyGameManager::kMissileTypes; ++type) {
        const tv::Point icon = manager->m_spMissileIcon[type]->position();
        EXPECT_EQ(manager->m_spReadyState[type]->position().x, icon.x) << type;
        EXPECT_NE(manager->m_spReadyState[type]->position(), tv::PointZero) << type;
    }
}

TEST_F(HudTest, ALaunchDarkensItsIconUntilReloaded) {
    start();
    tap(tv::Point(71, 20));
    play(0.5f);
    frame();
    saveFrame("play_reloading.png");
    // The sample point (71, 30) lies inside the icon, which spans y 4 to 36, while 0.5 s of the 5
    // s reload has run.
    const auto shaded = at(71, 30);
    // The extra 5 s passes the end of the reload, so the same pixel must have a larger sum of its
    // three channels.
    play(5.0f);
    frame();
    const auto ready = at(71, 30);
    EXPECT_LT(shaded[0] + shaded[1] + shaded[2], ready[0] + ready[1] + ready[2]);
}

}  // namespace
