// Check boxes and push buttons driven by touch points, with real pictures from files (the
// button's frames are the texture cache's textures, so the shown frame is known by identity).
#include "GameRenderFixture.h"
#include "KUIButton.h"
#include "kUtil.h"

using game_render::GameRenderTest;

namespace {

class KUIButtonTest : public GameRenderTest {
protected:
    void SetUp() override {
        GameRenderTest::SetUp();
        if (IsSkipped()) return;
        writeSolid("SoundOff.png", 40, 20, {255, 0, 0, 255});
        writeSolid("SoundOn.png", 40, 20, {0, 255, 0, 255});
        off = TextureMgr::sharedTextureMgr()->addImage("SoundOff.png").get();
        on = TextureMgr::sharedTextureMgr()->addImage("SoundOn.png").get();
    }
    // Which picture the button shows: 0 normal, 1 pushed or checked.
    int shown(const KUIButton& b) const { return b.texture() == on ? 1 : b.texture() == off ? 0 : -1; }

    Texture2D* off = nullptr;
    Texture2D* on = nullptr;
};

TEST_F(KUIButtonTest, CheckBoxHitBoxIsHalfOpenWhereClickedRectIsInclusive) {
    // 40 x 20 centred on (160, 280): x 140..180, y 270..290.
    auto box = KUIButton::Init("check", tv::Point(160, 280), "SoundOff.png", "SoundOn.png");
    EXPECT_EQ(box->kind(), KUIButton::kCheckBox);
    EXPECT_EQ(box->hitRect(), (tv::Rect{140, 270, 40, 20}));
    EXPECT_EQ(shown(*box), 0);

    const struct {
        const char* where;
        tv::Point p;
        bool toggles;      // the check box
        bool clickedRect;  // kUtil's test on the same rectangle
    } cases[] = {
        {"left edge", {140, 280}, true, true},
        {"bottom edge", {160, 270}, true, true},
        {"lower-left corner", {140, 270}, true, true},
        {"inside", {170, 285}, true, true},
        {"right edge", {180, 280}, false, true},
        {"top edge", {160, 290}, false, true},
        {"upper-right corner", {180, 290}, false, true},
        {"outside", {139.9f, 280}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const bool before = box->GetChecked();
        EXPECT_EQ(box->SetTouchEnded(c.p), c.toggles);
        EXPECT_EQ(box->GetChecked(), c.toggles ? !before : before);
        EXPECT_EQ(shown(*box), box->GetChecked() ? 1 : 0);
        EXPECT_EQ(kUtil::getInstance()->IsClickedRect(box->hitRect(), c.p), c.clickedRect);
    }
}

TEST_F(KUIButtonTest, CheckBoxIgnoresBeginAndMoveAndKeepsItsCreationBox) {
    auto box = KUIButton::Init("check", tv::Point(160, 280), "SoundOff.png", "SoundOn.png");
    box->SetChecked(true);
    EXPECT_EQ(shown(*box), 1);
    box->SetTouchBegin(tv::Point(160, 280));
    box->SetTouchMoved(tv::Point(0, 0));
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(shown(*box), 1);
    box->SetChecked(false);
    EXPECT_EQ(shown(*box), 0);

    box->setPosition(tv::Point(20, 20));
    EXPECT_FALSE(box->SetTouchEnded(tv::Point(20, 20)));
    EXPECT_TRUE(box->SetTouchEnded(tv::Point(160, 280)));
    EXPECT_TRUE(box->GetChecked());
}

TEST_F(KUIButtonTest, PushButtonIsHeldWhileTheTouchStaysIn) {
    auto b = KUIButton::Init("button", tv::Point(100, 100), "SoundOff.png", "SoundOn.png");
    EXPECT_EQ(b->kind(), KUIButton::kPushButton);
    b->SetTouchBegin(tv::Point(0, 0));  // outside: nothing
    EXPECT_FALSE(b->GetChecked());
    b->SetTouchBegin(tv::Point(100, 100));
    EXPECT_TRUE(b->GetChecked());
    EXPECT_EQ(shown(*b), 1);
    b->SetTouchMoved(tv::Point(110, 105));  // still in
    EXPECT_TRUE(b->GetChecked());
    b->SetTouchMoved(tv::Point(120, 100));  // the right edge is out: let go
    EXPECT_FALSE(b->GetChecked());
    EXPECT_EQ(shown(*b), 0);
    EXPECT_TRUE(b->SetTouchEnded(tv::Point(100, 100)));  // ended inside counts even when let go
    EXPECT_EQ(shown(*b), 0);

    b->SetTouchBegin(tv::Point(100, 100));
    EXPECT_FALSE(b->SetTouchEnded(tv::Point(100, 200)));
    EXPECT_FALSE(b->GetChecked());
    EXPECT_EQ(shown(*b), 0);

    // SetChecked stores the state but a push button's picture stays as it is.
    b->SetChecked(true);
    EXPECT_EQ(shown(*b), 0);
}

TEST_F(KUIButtonTest, DrawsThePictureOfItsState) {
    auto box = KUIButton::Init("check", tv::Point(160, 280), "SoundOff.png", "SoundOn.png");
    layer->addChild(box.get(), 10);
    frame();
    EXPECT_TRUE(game_render::near(at(160, 280), {255, 0, 0})) << at(160, 280);
    box->SetTouchEnded(tv::Point(160, 280));
    frame();
    EXPECT_TRUE(game_render::near(at(160, 280), {0, 255, 0})) << at(160, 280);
}

}  // namespace
