// The animation classes drawing for real: a looping frame strip on screen at two times (kept as
// PNGs in the build folder), the flip-book of separate images, and an effect's label path.
#include <algorithm>

#include "AtlasSpriteManager.h"
#include "GameRenderFixture.h"
#include "LabelAtlas.h"
#include "kAniObject.h"
#include "kAniObjectByFiles.h"
#include "kSpriteObject.h"

using game_render::Colour;
using game_render::GameRenderTest;
using game_render::near;
using game_render::RGB;

namespace {

TEST_F(GameRenderTest, LoopingSheetShowsTheFrameOfItsTime) {
    // A 64 x 64 sheet of four 32 x 32 cells, two to a row: red, green / blue, yellow.
    const Colour cells[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    writeImage("sheet.png", 64, 64, [&](int x, int y) { return cells[(y / 32) * 2 + x / 32]; });
    auto manager = AtlasSpriteManager::create("sheet.png");
    ASSERT_TRUE(manager);
    layer->addChild(manager.get());
    auto strip = kAniObject::create(tv::Rect(0, 0, 32, 32), manager.get());
    manager->addChild(strip.get(), 0);
    strip->initAni(true, tv::Point(160, 240), 0.4f, 32, 32, 2, 4);
    strip->setParent(manager.get());
    strip->setScale(4);

    const struct {
        float dt;
        float t;  // after the update
        RGB colour;
        const char* shot;
    } steps[] = {
        {0.3f, 0, {255, 0, 0}, nullptr},  // the first update starts the strip at 0
        {0.15f, 0.15f, {0, 255, 0}, "anim-loop-t0.15.png"},
        {0.2f, 0.35f, {255, 255, 0}, "anim-loop-t0.35.png"},
        {0.1f, 0, {255, 0, 0}, nullptr},  // 0.45 s wraps to the start
        {0.25f, 0.25f, {0, 0, 255}, nullptr},
    };
    for (const auto& s : steps) {
        strip->update(s.dt);
        frame();
        SCOPED_TRACE("t = " + std::to_string(s.t));
        EXPECT_TRUE(near(at(160, 240), s.colour)) << at(160, 240);
        // Scaled 4 times about its centre: 128 points wide, nothing drawn outside.
        EXPECT_TRUE(near(at(100, 180), s.colour)) << at(100, 180);
        EXPECT_TRUE(near(at(90, 240), RGB{})) << at(90, 240);
        if (s.shot) saveFrame(s.shot);
    }
    EXPECT_FALSE(strip->IsEnd());
}

TEST_F(GameRenderTest, FlipBookShowsOneImageAtATimeAndTakesThemAlong) {
    writeSolid("f0.png", 8, 8, {255, 0, 0, 255});
    writeSolid("f1.png", 8, 8, {0, 255, 0, 255});
    writeSolid("f2.png", 8, 8, {0, 0, 255, 255});
    auto book = kAniObjectByFiles::create();
    book->initAni(layer.get(), 1.0f);
    for (const char* f : {"f0.png", "f1.png", "f2.png"}) book->addSpriteByName(f, tv::Point(100, 100), 3);
    ASSERT_EQ(layer->children().size(), 3u);
    for (const auto& s : book->aniFiles()) EXPECT_FALSE(s->visible());

    // k = (int)(2 t): image 0 for the first half, 1 for the second, 2 only at the end.
    const struct {
        float dt;
        int shown;
        RGB colour;
    } steps[] = {{0.3f, 0, {255, 0, 0}}, {0.3f, 0, {255, 0, 0}}, {0.3f, 1, {0, 255, 0}},
                 {0.39f, 1, {0, 255, 0}}, {0.5f, 2, {0, 0, 255}}, {0.5f, 2, {0, 0, 255}}};
    for (const auto& s : steps) {
        book->update(s.dt);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(book->aniFiles()[static_cast<size_t>(i)]->visible(), i == s.shown);
        frame();
        EXPECT_TRUE(near(at(100, 100), s.colour)) << at(100, 100);
    }
    EXPECT_TRUE(book->ani()->IsEnd());

    book = nullptr;
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(GameRenderTest, MoveFadeCarriesTheLabelAlong) {
    writeSolid("dot.png", 8, 8, {255, 255, 255, 255});
    writeSolid("digits.png", 80, 16, {255, 255, 255, 255});  // ten 8 x 16 cells from '0'
    auto sprite = Sprite::create("dot.png");
    auto label = LabelAtlas::create("42", "digits.png", 8, 16, '0');
    ASSERT_TRUE(label);
    layer->addChild(sprite.get());
    layer->addChild(label.get());
    auto effect = kSpriteObject::create();
    effect->SetSprite(sprite.get());
    effect->initAni(kSpriteEffectMoveFade, tv::Point(0, 0), 1.0f, 255, 0);
    effect->SetSpriteMovePos(tv::Point(40, 40), tv::Point(240, 40));
    effect->SetLabelAtlas(label.get());
    effect->SetLabelMovePos(tv::Point(40, 200), tv::Point(40, 400));
    EXPECT_EQ(label->position(), tv::Point(40, 200));
    effect->update(0.5f);
    EXPECT_EQ(sprite->position(), tv::Point(140, 40));
    EXPECT_EQ(label->position(), tv::Point(40, 300));
    EXPECT_EQ(label->opacity(), 127);
    EXPECT_EQ(sprite->opacity(), 127);
    frame();
    EXPECT_TRUE(near(at(140, 40), RGB{127, 127, 127}, 12)) << at(140, 40);
}

}  // namespace
