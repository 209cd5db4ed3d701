// The shop in a real game: its cards, the three questions it asks and the purchase rule, with
// the answers scripted as a headless run scripts them.
#include "Alert.h"
#include "HudPlayFixture.h"
#include "headless/Script.h"

namespace {

using play_test::PlayTest;
using play_test::textureOf;

// Each test starts and ends with no scripted answers and no recorded alerts, so the counts and
// lastAlert() see only that test's questions.
class ShopTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        platform::alertAnswers().clear();
        platform::clearShownAlerts();
    }
    // Answers a test left unused are dropped before the base fixture shuts the game down.
    void TearDown() override {
        platform::alertAnswers().clear();
        PlayTest::TearDown();
    }
    // 0.65 s outlasts the curtain: at 0.3 s no card can be tapped yet (see the first test), and by
    // 0.65 s the cards exist.
    void openShop() {
        manager->callBackShop(nullptr);
        play(0.65f);
        ASSERT_EQ(manager->m_gameState, kGameStateShop);
        ASSERT_NE(manager->m_spBuyMissileLv[0], nullptr);
    }
    // Two columns, with rows 70 apart going down: type 0 is at (90, 348), type 1 at (230, 348),
    // type 4 at (90, 208) and type 5 at (230, 208).
    static tv::Point card(int type) { return tv::Point(type % 2 == 0 ? 90.0f : 230.0f, 348.0f - 70.0f * (type / 2)); }
    // Taps the card and lets the scripted answer, if any, arrive.
    void buy(int type, std::deque<int> answers = {}) {
        // The answers replace any queued ones. An empty queue leaves the question unanswered.
        // runPosted then delivers whatever answer was queued.
        platform::alertAnswers() = std::move(answers);
        tap(card(type));
        platform::RunLoop::main().runPosted();
    }
    // Only valid once at least one alert has been shown since the last clear.
    const platform::AlertRecord& lastAlert() const { return platform::shownAlerts().back(); }
    // Checks the card's texture and that it sits exactly at card(type). The ASSERT returns from
    // this helper only.
    void expectCard(int type, const std::string& file) {
        ASSERT_NE(manager->m_spBuyMissileLv[type], nullptr) << type;
        EXPECT_EQ(manager->m_spBuyMissileLv[type]->texture(), textureOf(file)) << type;
        EXPECT_EQ(manager->m_spBuyMissileLv[type]->position().x, card(type).x);
        EXPECT_EQ(manager->m_spBuyMissileLv[type]->position().y, card(type).y);
    }
};

// Type 1 is owned at level 4, so its card shows that level. Types 3 to 5 show the not-buyable
// card.
TEST_F(ShopTest, OpensBehindTheCurtainWithACardPerType) {
    options()->SetMissileLv(1, 4);
    start();
    manager->callBackShop(nullptr);
    EXPECT_EQ(manager->m_gameState, kGameStateShop);
    EXPECT_EQ(manager->m_spPopupBack->scaleX(), 1);
    play(0.3f);
    tap(card(0));
    EXPECT_TRUE(platform::shownAlerts().empty()) << "no card is there to tap during the curtain";
    EXPECT_FALSE(manager->m_spShopBack->visible());
    play(0.35f);
    EXPECT_TRUE(manager->m_spShopBack->visible());
    EXPECT_EQ(manager->m_menuShop[0]->position().x, 274);
    EXPECT_EQ(manager->m_menuShop[0]->position().y, 410);
    expectCard(0, "missile_0_1.png");
    expectCard(1, "missile_1_4.png");
    expectCard(2, "missile_2_0.png");
    for (int t = 3; t < 6; ++t) expectCard(t, "notBuy.png");
}

TEST_F(ShopTest, TheQuestionDependsOnThePreviousTypeAndTheCoins) {
    options()->SetMissileLv(3, 5);  // owned out of order: the store allows it
    start();
    openShop();
    struct Case {
        int coins;
        tv::Point at;
        std::string title, message;
        size_t buttons;
    };
    // With 200 and 199 coins, the price of type 0 comes out at exactly 200. Type 2 with 10000
    // coins is refused because type 1 is not owned. Type 4 is offered because type 3 is owned. The
    // last point, 53 left of and 25 above card 0, still hits it.
    const Case cases[] = {
        {300, card(1), "Not Enough Money", "Not Enough Money", 1},
        {10000, card(2), "Upgrade Prev First", "Upgrade Prev First", 1},
        {200, card(0), "Buy Missile", "Will you buy missile at $200 ?", 2},
        {199, card(0), "Not Enough Money", "Not Enough Money", 1},
        {1500, card(4), "Buy Missile", "Will you buy missile at $1500 ?", 2},  // type 3 owned...
        {10, card(3), "Upgrade Prev First", "Upgrade Prev First", 1},       // ...type 2 not
        {200, tv::Point(90 - 53, 348 + 25), "Buy Missile", "Will you buy missile at $200 ?", 2},  // corners count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        manager->m_gameMoney = c.coins;
        platform::clearShownAlerts();
        // Index 1 is "NO" on two-button questions, and 0 is the only button otherwise, so no case
        // buys anything.
        platform::alertAnswers() = {c.buttons == 2 ? 1 : 0};  // "NO", or the only button
        manager->clickScreen(c.at, tv::Point(0, 0));  // the began point decides
        ASSERT_EQ(platform::shownAlerts().size(), 1u);
        EXPECT_EQ(lastAlert().title, c.title);
        EXPECT_EQ(lastAlert().message, c.message);
        ASSERT_EQ(lastAlert().buttons.size(), c.buttons);
        EXPECT_EQ(lastAlert().buttons[0], "YES");
        if (c.buttons == 2) {
            EXPECT_EQ(lastAlert().buttons[1], "NO");
        }
        // Delivers this case's answer before the next case clears the record.
        platform::RunLoop::main().runPosted();
    }
    EXPECT_EQ(options()->GetMissileLv(0), 1) << "no purchase was confirmed";
    platform::clearShownAlerts();
    // 53.5 to the left of card 0 misses, so the card reaches 53 from its centre but not 53.5.
    tap(tv::Point(90 - 53.5f, 348));
    tap(tv::Point(160, 348));  // between the columns
    EXPECT_TRUE(platform::shownAlerts().empty());
}

TEST_F(ShopTest, YesBuysTheUpgradeAndNoChangesNothing) {
    options()->SetCoin(250);
    start();
    openShop();
    // "NO" keeps level 1 and all 250 coins. "YES" then pays the 200 price, leaving 50 and level 2.
    buy(0, {1});
    EXPECT_EQ(options()->GetMissileLv(0), 1);
    EXPECT_EQ(manager->m_gameMoney, 250);

    buy(0, {0});
    EXPECT_EQ(options()->GetMissileLv(0), 2);
    EXPECT_EQ(manager->m_gameMoney, 50);
    EXPECT_EQ(manager->m_labelCoin->string(), "50");
    EXPECT_EQ(manager->m_labelCoin->position().x, 174 - 16);
    expectCard(0, "missile_0_2.png");
    EXPECT_EQ(manager->m_curBuyType, 0);

    // The other questions' YES buys nothing.
    buy(1, {0});
    EXPECT_EQ(lastAlert().title, "Not Enough Money");
    EXPECT_EQ(options()->GetMissileLv(1), 0);
    EXPECT_EQ(manager->m_gameMoney, 50);
}

// At level 5 the question quotes $0, and confirming it changes neither the level nor the coins.
TEST_F(ShopTest, AtTheTopLevelYesChangesNothing) {
    options()->SetMissileLv(0, 5);
    options()->SetCoin(40);
    start();
    openShop();
    buy(0, {0});
    EXPECT_EQ(lastAlert().message, "Will you buy missile at $0 ?");
    EXPECT_EQ(options()->GetMissileLv(0), 5);
    EXPECT_EQ(manager->m_gameMoney, 40);
}

// The strip icon of a newly bought type stays hidden until callBackShopBack. That call also clears
// the cards, moves the shop menu off screen to x -100 and sets the reload animation.
TEST_F(ShopTest, LeavingTheShopAppliesTheNewLevelsToTheStripAndTheReloads) {
    options()->SetCoin(500);
    start();
    openShop();
    buy(1, {0});
    ASSERT_EQ(options()->GetMissileLv(1), 1);
    EXPECT_FALSE(manager->m_spMissileIcon[1]->visible()) << "the strip waits for the exit";

    manager->callBackShopBack(nullptr);
    EXPECT_EQ(manager->m_gameState, kGameStatePlaying);
    EXPECT_FALSE(manager->m_spPopupBack->visible());
    EXPECT_FALSE(manager->m_spShopBack->visible());
    for (Sprite* item : manager->m_spBuyMissileLv) EXPECT_EQ(item, nullptr);
    EXPECT_EQ(manager->m_menuShop[0]->position().x, -100);
    EXPECT_TRUE(manager->m_spMissileIcon[1]->visible());
    EXPECT_EQ(manager->m_spMissileIcon[1]->position().x, 115);
    EXPECT_EQ(manager->m_aniFireReady[1]->GetTotalTime(), 8);
}

// The purchase confirmed after the shop has closed still charges 200 of the 300 coins, but it
// builds no new cards.
TEST_F(ShopTest, AnAnswerAfterTheShopHasClosedLeavesNoCardsBehind) {
    options()->SetCoin(300);
    start();
    openShop();
    platform::alertAnswers() = {0};
    tap(card(0));
    manager->callBackShopBack(nullptr);  // before the answer arrives
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(options()->GetMissileLv(0), 2) << "the confirmed purchase still counts";
    EXPECT_EQ(manager->m_gameMoney, 100);
    for (Sprite* item : manager->m_spBuyMissileLv) EXPECT_EQ(item, nullptr);
}

// The answer is delivered with no manager left, and the level stays at 1.
TEST_F(ShopTest, AnAnswerAfterTheGameHasEndedFindsNoManager) {
    options()->SetCoin(300);
    start();
    openShop();
    platform::alertAnswers() = {0};
    tap(card(0));
    manager = nullptr;  // the play screen goes with the question still open
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(options()->GetMissileLv(0), 1) << "nothing is bought for a game that is gone";
}

// buy() with no answers queued shows the question but never answers it.
TEST_F(ShopTest, AnUnansweredQuestionBuysNothing) {
    options()->SetCoin(300);
    start();
    openShop();
    buy(0);
    EXPECT_EQ(options()->GetMissileLv(0), 1);
    EXPECT_EQ(manager->m_gameMoney, 300);
}

}  // namespace
