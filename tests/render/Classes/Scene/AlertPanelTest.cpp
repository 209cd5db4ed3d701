// The alert panel over the real play screen, with touches as the view reports them: drawn over
// the shop and its curtain with the rest of the view dimmed, the world behind it held still, a
// touch outside it taking nothing, and a button answering only to a touch that begins and ends
// on it.
#include <cstdlib>
#include <string>
#include <vector>

#include "AlertPanel.h"
#include "SceneGame.h"
#include "ScreenFixture.h"
#include "UserOptions.h"

namespace {

using screens::ScreenTest;

// A picture's pixel at a point given from its centre (dx right, dy up).
std::array<int, 3> imagePixel(const std::string& file, int dx, int dy) {
    testing_support::Pixels image;
    if (!testing_support::loadPixels(std::string(TV_TEST_RESOURCE_DIR) + "/" + file, &image)) return {-100, -100, -100};
    const uint8_t* px = image.at(image.w / 2 + dx, image.h / 2 - dy);
    return {px[0], px[1], px[2]};
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int k = 0; k < 3; ++k) {
        if (std::abs(a[k] - b[k]) > 12) return false;
    }
    return true;
}

class AlertPanelTest : public ScreenTest {
protected:
    // The play screen with 1000 coins, its shop open and its question about the first card asked.
    void openQuestion() {
        options()->SetCoin(1000);
        director->runWithScene(SceneGame::scene().get());
        frames(3);
        tap(31, 80);  // the HUD's shop button
        frames(45);   // the curtain closes and the shop comes
        shop = pixels();
        tap(90, 348);  // the first card
        ASSERT_NE(platform::openAlert(), nullptr);
        ASSERT_EQ(platform::openAlert()->title, "Buy Missile");
        frame();
        panel = dynamic_cast<AlertPanel*>(director->overlayNode());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->buttonCount(), 2u);
    }
    std::vector<std::array<int, 3>> pixels() const {
        std::vector<std::array<int, 3>> all;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x) all.push_back(at(x, y));
        return all;
    }
    tv::Point buttonCentre(size_t i) const {
        const tv::Rect r = panel->buttonRect(i);
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // A point of button i's face that its caption leaves free, and what the face shows there.
    std::array<int, 3> faceAt(size_t i) const {
        const tv::Point c = buttonCentre(i);
        return at(static_cast<int>(c.x) - 38, static_cast<int>(c.y) + 2);
    }
    void touch(const char* phase, tv::Point p) {
        const tv::Point view{p.x, 480 - p.y};
        if (std::string(phase) == "began") input->began({0, 1}, view);
        if (std::string(phase) == "moved") input->moved({0, 1}, view);
        if (std::string(phase) == "ended") input->ended({0, 1}, view);
    }

    std::vector<std::array<int, 3>> shop;
    AlertPanel* panel = nullptr;
};

TEST_F(AlertPanelTest, IsDrawnOverTheShopAndItsCurtainWithTheRestDimmed) {
    openQuestion();
    saveFrame("alert_over_shop.png");
    EXPECT_TRUE(near(faceAt(0), imagePixel("alertButtonGo_0.png", -38, 2))) << "YES";
    EXPECT_TRUE(near(faceAt(1), imagePixel("alertButton_0.png", -38, 2))) << "NO";
    // The panel's middle shows its own colour over whatever the shop and its curtain have there.
    const tv::Rect r = panel->panelRect();
    const int mx = static_cast<int>(r.origin.x) + 12, my = static_cast<int>(r.origin.y + r.size.height / 2);
    EXPECT_TRUE(near(at(mx, my), imagePixel("alertPanelMiddle.png", -118, 0)));
    // Outside the panel the shop is still there, darker (its darkest pixels turn towards the
    // dim's ink, so only the lighter ones are compared).
    int darker = 0, lighter = 0;
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 320; x += 7) {
            if (tv::rectContainsPoint(r, tv::Point(static_cast<float>(x), static_cast<float>(y)))) continue;
            const auto now = at(x, y), before = shop[static_cast<size_t>(y) * 320 + x];
            const int sumNow = now[0] + now[1] + now[2], sumBefore = before[0] + before[1] + before[2];
            if (sumBefore < 150) continue;
            if (sumNow < sumBefore) ++darker;
            if (sumNow > sumBefore + 6) ++lighter;
        }
    }
    EXPECT_GT(darker, 300);
    EXPECT_EQ(lighter, 0);
}

TEST_F(AlertPanelTest, TheWorldBehindHoldsStillAndTouchesOutsideTakeNothing) {
    openQuestion();
    const auto asked = pixels();
    const size_t questions = platform::shownAlerts().size();
    frames(90);
    EXPECT_EQ(pixels(), asked) << "a second and a half later the picture is the same";
    const int clicks = effectsStarted();

    tap(274, 410);  // the shop's EXIT, outside the panel
    tap(230, 348);  // the second card
    tap(160, 40);   // the HUD
    frame();
    EXPECT_EQ(pixels(), asked);
    EXPECT_EQ(platform::shownAlerts().size(), questions) << "no card was tapped";
    EXPECT_EQ(effectsStarted(), clicks) << "no button behind the panel clicked";
    EXPECT_NE(platform::openAlert(), nullptr);

    // A touch that begins outside and ends on YES does not answer.
    touch("began", {160, 40});
    touch("ended", buttonCentre(0));
    frame();
    EXPECT_NE(platform::openAlert(), nullptr);
    EXPECT_EQ(options()->GetMissileLv(0), 1);
}

// An alert asked while the engine has no view to draw in is put up once it has one, and from
// then on it takes the touches.
TEST_F(AlertPanelTest, AnAlertAskedBeforeTheViewIsUpIsShownOnceItIs) {
    director->runWithScene(SceneGame::scene().get());
    director->detach();
    int answer = -1;
    platform::showAlert("Early", "Asked before the view", {"OK"}, [&](int i) { answer = i; });
    EXPECT_EQ(director->overlayNode(), nullptr);
    director->attachInWindow(window);
    frame();
    panel = dynamic_cast<AlertPanel*>(director->overlayNode());
    ASSERT_NE(panel, nullptr);
    tap(buttonCentre(0).x, buttonCentre(0).y);
    frame();
    EXPECT_EQ(answer, 0);
}

TEST_F(AlertPanelTest, AButtonAnswersToATouchThatBeginsAndEndsOnIt) {
    openQuestion();
    const auto yesUp = faceAt(0);
    touch("began", buttonCentre(0));
    frame();
    saveFrame("alert_yes_held.png");
    EXPECT_TRUE(near(faceAt(0), imagePixel("alertButtonGo_1.png", -38, 2))) << "held down: the pushed face";
    EXPECT_EQ(panel->pressedButton(), 0);
    touch("moved", buttonCentre(1));
    frame();
    EXPECT_EQ(faceAt(0), yesUp) << "moved off: up again";
    EXPECT_EQ(panel->pressedButton(), -1);
    touch("moved", buttonCentre(0));
    EXPECT_EQ(panel->pressedButton(), 0);
    touch("ended", buttonCentre(0));
    EXPECT_EQ(platform::openAlert(), nullptr) << "closed at once";
    EXPECT_EQ(options()->GetMissileLv(0), 1) << "the answer comes with the next frame";
    frame();
    EXPECT_EQ(director->overlayNode(), nullptr);
    EXPECT_EQ(options()->GetMissileLv(0), 2);

    // The shop takes touches again: EXIT closes it.
    tap(274, 410);
    frames(2);
    EXPECT_NE(pixels(), shop);
}

}  // namespace
