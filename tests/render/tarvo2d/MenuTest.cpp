// Menus on the 320 x 480 headless window: a one-button menu drawn and pressed through the view's
// touch input, the menu's place and grid layouts on that window, and label items over real
// labels.
#include <memory>

#include "Label.h"
#include "Menu.h"
#include "SpriteRenderFixture.h"
#include "TouchDispatcher.h"
#include "TouchInput.h"

using namespace sprite_render;

namespace {

class Target : public tv::Ref {
public:
    void pressed(tv::Ref*) { ++presses; }
    int presses = 0;
};

class MenuRender : public SpriteRenderTest {
protected:
    void SetUp() override {
        SpriteRenderTest::SetUp();
        if (IsSkipped()) return;
        input = std::make_unique<platform::TouchInput>(director->openGLView());
        target = tv::make<Target>();
    }
    void TearDown() override {
        input.reset();
        SpriteRenderTest::TearDown();
        TouchDispatcher::sharedDispatcher()->removeAllDelegates();
        TouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
    }
    // Touches at engine points (origin lower-left) through the view.
    void began(float x, float y) { input->began({0, 1}, {x, 480 - y}); }
    void moved(float x, float y) { input->moved({0, 1}, {x, 480 - y}); }
    void ended(float x, float y) { input->ended({0, 1}, {x, 480 - y}); }

    std::unique_ptr<platform::TouchInput> input;
    tv::RefPtr<Target> target;
};

}  // namespace

// The game's buttons: one image item at the origin of a menu placed where the button goes.
TEST_F(MenuRender, ButtonShowsItsSelectedImageOnlyWhileTheFingerIsOnIt) {
    writeSolid("normal.png", 40, 40, {255, 0, 0, 255});
    writeSolid("pushed.png", 40, 40, {0, 255, 0, 255});
    auto item = MenuItemImage::itemFromNormalImage("normal.png", "pushed.png", target, TV_SEL(Target, pressed));
    EXPECT_EQ(item->contentSize(), tv::Size(40, 40));
    auto menu = Menu::menuWithItems({item});
    menu->setPosition({100, 300});
    scene->addChild(menu, 10);

    struct Step {
        const char* what;
        std::function<void()> act;
        RGB centre;
        int presses;
    };
    const std::vector<Step> steps = {
        {"idle", [] {}, kRed, 0},
        {"finger down on it", [&] { began(110, 290); }, kGreen, 0},
        {"slid off", [&] { moved(200, 100); }, kRed, 0},
        {"back on", [&] { moved(85, 315); }, kGreen, 0},
        {"lifted on it", [&] { ended(85, 315); }, kRed, 1},
        {"down and lifted off it", [&] {
             began(100, 300);
             moved(100, 330);
             ended(100, 330);
         }, kRed, 1},
    };
    for (const Step& s : steps) {
        s.act();
        frame();
        EXPECT_TRUE(near(at(100, 300), s.centre)) << s.what << ": " << at(100, 300);
        EXPECT_TRUE(near(at(81, 281), s.centre)) << s.what << ": " << at(81, 281);
        EXPECT_TRUE(near(at(79, 300), kBlack)) << s.what;  // the button is 40 x 40 about (100, 300)
        EXPECT_TRUE(near(at(120, 300), kBlack)) << s.what;
        EXPECT_EQ(target->presses, s.presses) << s.what;
    }
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();

    // Parked off the screen, a hidden button no longer takes a touch at its place.
    menu->setVisible(false);
    menu->setPosition({-100, -100});
    began(100, 300);
    ended(100, 300);
    EXPECT_EQ(target->presses, 1);
}

TEST_F(MenuRender, MenuSitsAtTheCentreAndGridsSpreadOverTheWindow) {
    auto menu = Menu::menuWithItems({});
    EXPECT_EQ(menu->position(), tv::Point(160, 240));
    EXPECT_EQ(menu->contentSize(), tv::Size(320, 480));
    EXPECT_EQ(menu->anchorPoint(), tv::Point(0.5f, 0.5f));
    EXPECT_FALSE(menu->relativeAnchorPoint());

    struct Case {
        const char* what;
        bool columns;
        std::vector<unsigned> counts;
        std::vector<tv::Size> sizes;
        std::vector<tv::Point> expected;
    };
    const float w2 = 320.0f / 3;  // a row of two: w = W / 3
    const std::vector<Case> cases = {
        {"one row of two", true, {2}, {{40, 20}, {40, 20}}, {{w2 - 160, 0}, {2 * w2 + 10 - 160, 0}}},
        {"rows of one and two, spare counts ignored",
         true,
         {1, 2, 7},
         {{40, 20}, {40, 30}, {40, 10}},
         // height = -5 + (20 + 5) + (30 + 5) = 55: the top row's edge at 27, the next at 2
         {{0, 17}, {w2 - 160, -13}, {2 * w2 + 10 - 160, -3}}},
        {"two columns of one", false, {1, 1}, {{40, 20}, {60, 20}}, {{-35, 10}, {25, 10}}},
        // The column is 40 wide and 65 high: the first centre 32.5 above the origin.
        {"a column of two", false, {2}, {{40, 20}, {30, 40}}, {{0, 32.5f}, {0, 7.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = Menu::menuWithItems({});
        for (tv::Size s : c.sizes) {
            auto item = MenuItem::itemWithTarget(nullptr, nullptr);
            item->setContentSize(s);
            item->setScale(3);  // the grids use the unscaled sizes
            m->addChild(item);
        }
        c.columns ? m->alignItemsInColumns(c.counts) : m->alignItemsInRows(c.counts);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(m->children()[i]->position().x, c.expected[i].x, 1e-4) << i;
            EXPECT_NEAR(m->children()[i]->position().y, c.expected[i].y, 1e-4) << i;
        }
    }
}

TEST_F(MenuRender, LabelItemsDrawTheirLabelAtTheirPlace) {
    MenuItemFont::setFontName("DejaVu Sans");
    MenuItemFont::setFontSize(20);
    auto font = MenuItemFont::itemFromString("Play", target, TV_SEL(Target, pressed));
    MenuItemFont::setFontName("Marker Felt");
    MenuItemFont::setFontSize(32);
    auto* label = dynamic_cast<Label*>(font->label());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontName(), "DejaVu Sans");
    EXPECT_EQ(label->fontSize(), 20);
    EXPECT_GT(font->contentSize().width, 10);
    EXPECT_EQ(font->contentSize(), label->contentSize());

    // Two 8 x 12 cells, red '0' and green '1'.
    writeImage("digits.png", 16, 12, [](int x, int) -> std::array<uint8_t, 4> {
        return x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
    });
    auto digits = MenuItemAtlasFont::itemFromString("01", "digits.png", 8, 12, '0');
    EXPECT_EQ(digits->contentSize(), tv::Size(16, 12));
    auto menu = Menu::menuWithItems({digits});
    scene->addChild(menu);
    frame();
    // The item's centre at the menu's origin (160, 240): cells from x 152, y 234.
    EXPECT_TRUE(near(at(155, 240), kRed)) << at(155, 240);
    EXPECT_TRUE(near(at(164, 240), kGreen)) << at(164, 240);
    EXPECT_TRUE(near(at(150, 240), kBlack)) << at(150, 240);

    digits->setIsEnabled(false);
    frame();
    EXPECT_TRUE(near(at(155, 240), RGB{126, 0, 0})) << at(155, 240);
    digits->setIsEnabled(true);
    frame();
    EXPECT_TRUE(near(at(155, 240), kRed)) << at(155, 240);
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}
