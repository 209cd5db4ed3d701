// Menu items without GL: the call, the rectangle, the label item's zoom and grey-out over a
// stand-in label, which image a sprite item draws, the atlas-sprite item's visibility switching
// and the toggle's sub-items.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "AtlasSprite.h"
#include "AtlasSpriteManager.h"
#include "Director.h"
#include "Exception.h"
#include "MenuItem.h"
#include "Scheduler.h"
#include "Texture2D.h"
#include "TextureNode.h"

namespace {

using Log = std::vector<std::string>;

// Receives the items' calls.
class Target : public tv::Ref {
public:
    // Records each sender in call order, then runs the optional hook, which lets a test look at
    // the item's state at the very moment of the call rather than after activate returns.
    void hit(tv::Ref* sender) {
        senders.push_back(sender);
        if (onHit) onHit(sender);
    }
    std::vector<tv::Ref*> senders;
    std::function<void(tv::Ref*)> onHit;
};

// A label: 10 points a character, 12 high; logs its draws.
class FakeLabel : public TarvoNode, public TarvoNodeLabel, public TarvoNodeRGBA {
public:
    explicit FakeLabel(const std::string& s) { setString(s); }
    // Width is 10 per character and height is fixed at 12, so "Play" gives 40 x 12 and "Options"
    // gives 70 x 12; the label items are expected to take this size as their own.
    void setString(const std::string& s) override { setContentSize({10.0f * static_cast<float>(s.size()), 12}); }
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B c) override { color_ = c; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    // Counts draws so a test can check that drawing an item reaches its label.
    void draw() override { ++draws; }
    tvColor3B color_ = tvWHITE;
    uint8_t opacity_ = 255;
    int draws = 0;
};

// An image with a colour that logs its name when drawn.
class FakeImage : public TarvoNode, public TarvoNodeRGBA {
public:
    // Each image logs its own name when drawn, so the log shows which of a sprite item's images
    // was drawn for a given state.
    FakeImage(std::string name, Log* log, tv::Size size) : name_(std::move(name)), log_(log) { setContentSize(size); }
    void draw() override { log_->push_back(name_); }
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B c) override { color_ = c; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    tvColor3B color_ = tvWHITE;
    uint8_t opacity_ = 255;

private:
    std::string name_;
    Log* log_;
};

// A sub-item of a fixed size that logs what it is told.
class ProbeItem : public MenuItem {
public:
    // A null target and selector leave the probe with no call; it exists only to log which
    // selection messages a toggle forwards to it.
    ProbeItem(std::string name, Log* log, tv::Size size) : MenuItem(nullptr, nullptr), name_(std::move(name)), log_(log) {
        setContentSize(size);
    }
    void selected() override { log_->push_back(name_ + " selected"); }
    void unselected() override { log_->push_back(name_ + " unselected"); }

private:
    std::string name_;
    Log* log_;
};

class MenuItemTest : public ::testing::Test {
protected:
    // A fresh target for every test, so recorded senders and hooks never carry over.
    void SetUp() override { target = tv::make<Target>(); }
    // Releases the shared action manager, scheduler and director, so actions started by one test
    // (such as a label's zoom) cannot tick in the next.
    void TearDown() override {
        ActionManager::releaseShared();
        Scheduler::releaseShared();
        Director::purgeSharedDirector();
    }
    tv::RefPtr<Target> target;
    Log log;
};

TEST_F(MenuItemTest, InitRectAndTheCall) {
    // Both plain factories must refuse to build an item and throw a MenuItemInit exception; the
    // loop runs the same check for each.
    for (auto make : {std::function<void()>([] { MenuItem::node(); }), std::function<void()>([] { MenuItemImage::node(); })}) {
        try {
            make();
            // Reached only when the factory returned instead of throwing.
            ADD_FAILURE() << "an item without its parts";
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), "MenuItemInit");
            EXPECT_EQ(e.reason(), "Init not supported. Use InitFromString");
        }
    }

    auto item = MenuItem::itemWithTarget(target, TV_SEL(Target, hit));
    // A new item is centred on its position and starts out enabled.
    EXPECT_EQ(item->anchorPoint(), tv::Point(0.5f, 0.5f));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->rect(), tv::Rect(0, 0, 0, 0));  // a plain item has no size
    item->setPosition({100, 50});
    item->setContentSize({40, 20});
    // The rectangle is the position minus the anchor share of the size: x = 100 - 0.5 * 40 = 80
    // and y = 50 - 0.5 * 20 = 40, with the size itself as width and height.
    EXPECT_EQ(item->rect(), tv::Rect(80, 40, 40, 20));

    // Each row says what the item is built with, whether it is enabled, and whether activate is
    // expected to reach the target.
    struct Case {
        const char* what;
        bool withTarget, withSelector, enabled, called;
    };
    const std::vector<Case> cases = {
        {"target and selector", true, true, true, true},
        {"disabled", true, true, false, false},
        {"no target", false, true, true, false},
        {"no selector", true, false, true, false},
    };
    for (const Case& c : cases) {
        target->senders.clear();
        // A null target or a default-built selector gives an item with no call.
        auto i = MenuItem::itemWithTarget(c.withTarget ? target.get() : nullptr,
                                          c.withSelector ? TV_SEL(Target, hit) : tv::SEL_MenuHandler());
        i->setIsEnabled(c.enabled);
        i->activate();
        // hasCall depends on the target and the selector only; disabling the item does not change
        // it.
        EXPECT_EQ(i->hasCall(), c.withTarget && c.withSelector) << c.what;
        // When the call is made, the item passes itself as the sender, exactly once.
        EXPECT_EQ(target->senders, c.called ? std::vector<tv::Ref*>{i.get()} : std::vector<tv::Ref*>{}) << c.what;
    }
}

TEST_F(MenuItemTest, LabelItemSizesItselfAndForwardsDrawingAndColour) {
    auto label = tv::make<FakeLabel>("Play");
    // The item takes its size from the label when it is built: "Play" is 40 x 12.
    auto item = MenuItemLabel::itemWithLabel(label, target, TV_SEL(Target, hit));
    EXPECT_EQ(item->label(), label.get());
    EXPECT_EQ(item->contentSize(), tv::Size(40, 12));
    // Setting the string through the item resizes the item as well: "Options" is 7 characters,
    // which gives 70 x 12.
    item->setString("Options");
    EXPECT_EQ(item->contentSize(), tv::Size(70, 12));
    item->draw();
    EXPECT_EQ(label->draws, 1);
    // Colour and opacity are stored on the label and read back from it, so the item and the label
    // always agree.
    item->setRGB(1, 2, 3);
    item->setOpacity(9);
    EXPECT_EQ(label->color_, (tvColor3B{1, 2, 3}));
    EXPECT_EQ(item->color(), (tvColor3B{1, 2, 3}));
    EXPECT_EQ(item->opacity(), 9);

    auto other = tv::make<FakeLabel>("Go");
    // Swapping the label resizes the item to the new label: "Go" gives 20 x 12.
    item->setLabel(other);
    EXPECT_EQ(item->contentSize(), tv::Size(20, 12));
}

TEST_F(MenuItemTest, DisablingALabelItemGreysItAndEnablingGivesTheColourBack) {
    auto label = tv::make<FakeLabel>("Play");
    label->color_ = {200, 10, 10};
    auto item = MenuItemLabel::itemWithLabel(label, target, TV_SEL(Target, hit));
    // The grey used when disabled, before any is set.
    EXPECT_EQ(item->disabledColor(), (tvColor3B{126, 126, 126}));

    item->setIsEnabled(true);  // no change of state: no colour
    EXPECT_EQ(label->color_, (tvColor3B{200, 10, 10}));
    item->setIsEnabled(false);
    EXPECT_EQ(label->color_, (tvColor3B{126, 126, 126}));
    item->setIsEnabled(false);  // the grey is not saved over the colour
    item->setIsEnabled(true);
    EXPECT_EQ(label->color_, (tvColor3B{200, 10, 10}));

    // A new disabled colour takes effect the next time the item is disabled.
    item->setDisabledColor({0, 0, 99});
    item->setIsEnabled(false);
    EXPECT_EQ(label->color_, (tvColor3B{0, 0, 99}));
    // A disabled label item makes no call even when activated directly.
    item->activate();
    EXPECT_TRUE(target->senders.empty());
}

TEST_F(MenuItemTest, LabelItemZoomsWhileSelectedAndSnapsBackOnActivation) {
    auto item = MenuItemLabel::itemWithLabel(tv::make<FakeLabel>("Play"), target, TV_SEL(Target, hit));
    // Entered before selection so the zoom actions started by selected() are ticked by the shared
    // manager; onExit at the end pairs with it.
    item->onEnter();
    ActionManager* actions = ActionManager::sharedManager();
    // The scale after each tick (an action's first step counts no time).
    auto ticks = [&](std::vector<float> deltas) {
        std::vector<float> scales;
        for (float dt : deltas) {
            // The manager is ticked directly, with no scheduler involved, so each delta is exactly
            // the time the actions see.
            actions->tick(dt);
            scales.push_back(item->scaleX());
        }
        return scales;
    };
    // Scales are compared element by element within 1e-5, because the steps are float sums such as
    // 1.0 + 0.1.
    auto near = [](std::vector<float> got, std::vector<float> want) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i) {
            if (std::abs(got[i] - want[i]) > 1e-5f) return false;
        }
        return true;
    };

    item->selected();
    // The first tick counts no time, so the scale is still 1.0; each later 0.05 tick adds 0.1. The
    // growth therefore reaches 1.2 after two counted steps and ends, which leaves no running
    // action.
    EXPECT_PRED2(near, ticks({0.05f, 0.05f, 0.05f}), (std::vector<float>{1.0f, 1.1f, 1.2f}));
    EXPECT_EQ(item->numberOfRunningActions(), 0);

    // A quick unselect turns the growth around from where it is; one zoom at a time.
    item->setScale(1);
    item->selected();
    EXPECT_PRED2(near, ticks({0.05f, 0.05f}), (std::vector<float>{1.0f, 1.1f}));
    // Unselecting at 1.1 replaces the growth, so only one zoom is running.
    item->unselected();
    EXPECT_EQ(item->numberOfRunningActions(), 1);
    // The shrink starts from 1.1; its first tick counts no time, then each 0.05 takes off 0.05,
    // giving 1.05 and then 1.0.
    EXPECT_PRED2(near, ticks({0.05f, 0.05f, 0.05f}), (std::vector<float>{1.1f, 1.05f, 1.0f}));

    // Activation stops the zoom and snaps back before the call.
    item->selected();
    ticks({0.05f, 0.05f});
    // The hook checks the item during the call: the scale must already be back at 1 and every
    // action stopped.
    target->onHit = [&](tv::Ref*) {
        EXPECT_EQ(item->scaleX(), 1.0f);
        EXPECT_EQ(item->numberOfRunningActions(), 0);
    };
    item->activate();
    // Exactly one call for this activation.
    EXPECT_EQ(target->senders.size(), 1u);

    // A disabled label item does not zoom.
    item->setIsEnabled(false);
    // Once disabled, selection starts no zoom.
    item->selected();
    EXPECT_EQ(item->numberOfRunningActions(), 0);
    // Pairs with onEnter above.
    item->onExit();
}

TEST_F(MenuItemTest, FontItemsNeedAStringAndShareTheirFont) {
    struct Case {
        std::function<void()> make;
        int line;
        const char* text;
    };
    const std::vector<Case> cases = {
        {[] { MenuItemFont::itemFromString(""); }, 316, "Value lenght must be greater than 0"},
        {[&] { MenuItemFont::itemFromString("", target.get(), TV_SEL(Target, hit)); }, 316,
         "Value lenght must be greater than 0"},
        {[] { MenuItemAtlasFont::itemFromString("", "digits.png", 16, 24, '0'); }, 256,
         "value lenght must be greater than 0"},
    };
    // Each empty string must raise an assertion failure carrying the expected file tag, position
    // and message; the two plain font factories share one position and the atlas font factory has
    // its own.
    for (const Case& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << c.text;
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/MenuItem");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.text(), c.text);
        }
    }

    // The font name and size are class-wide settings with these defaults.
    EXPECT_EQ(MenuItemFont::fontName(), "Marker Felt");
    EXPECT_EQ(MenuItemFont::fontSize(), 32);
    MenuItemFont::setFontName("DejaVu Sans");
    MenuItemFont::setFontSize(18);
    EXPECT_EQ(MenuItemFont::fontName(), "DejaVu Sans");
    EXPECT_EQ(MenuItemFont::fontSize(), 18);
    // Restored so that later tests, which share the same static settings, see the defaults again.
    MenuItemFont::setFontName("Marker Felt");
    MenuItemFont::setFontSize(32);
}

TEST_F(MenuItemTest, SpriteItemDrawsTheImageOfItsState) {
    struct Case {
        bool withDisabledImage, enabled, selected;
        const char* drawn;
    };
    // The disabled image is drawn only when the item is disabled and has one; selection while
    // disabled still sets the flag but never shows the selected image; without a disabled image
    // the normal one is drawn while disabled, even if the item is selected.
    const std::vector<Case> cases = {
        {true, true, false, "normal"},    {true, true, true, "selected"},
        {true, false, false, "disabled"}, {true, false, true, "disabled"},
        {false, false, false, "normal"},  {false, false, true, "normal"},
    };
    for (const Case& c : cases) {
        log.clear();
        // Three images of different sizes, so the content-size check shows which of them the item
        // sizes itself from.
        auto normal = tv::make<FakeImage>("normal", &log, tv::Size(30, 40));
        auto selected = tv::make<FakeImage>("selected", &log, tv::Size(50, 50));
        auto disabled = tv::make<FakeImage>("disabled", &log, tv::Size(60, 60));
        auto item = MenuItemSprite::itemFromNormalSprite(normal, selected, c.withDisabledImage ? disabled.get() : nullptr,
                                                         target, TV_SEL(Target, hit));
        // The item takes the normal image's size, 30 x 40, and not the larger selected or disabled
        // ones.
        EXPECT_EQ(item->contentSize(), tv::Size(30, 40));
        item->setIsEnabled(c.enabled);
        if (c.selected) item->selected();
        EXPECT_EQ(item->isSelected(), c.selected);  // whether enabled or not
        item->draw();
        // Exactly one image is drawn for each state.
        EXPECT_EQ(log, Log{c.drawn}) << c.enabled << c.selected << c.withDisabledImage;
    }

    auto normal = tv::make<FakeImage>("normal", &log, tv::Size(30, 40));
    auto selected = tv::make<FakeImage>("selected", &log, tv::Size(30, 40));
    auto disabled = tv::make<FakeImage>("disabled", &log, tv::Size(30, 40));
    // An item with no call, used here only for colour.
    auto item = MenuItemSprite::itemFromNormalSprite(normal, selected, disabled, nullptr, nullptr);
    // Colour and opacity are pushed to all three images.
    item->setRGB(5, 6, 7);
    item->setOpacity(77);
    for (FakeImage* image : {normal.get(), selected.get(), disabled.get()}) {
        EXPECT_EQ(image->color_, (tvColor3B{5, 6, 7}));
        EXPECT_EQ(image->opacity_, 77);
    }
    normal->color_ = {1, 1, 1};
    // The item reports the normal image's colour, even after it is changed behind the item's back.
    EXPECT_EQ(item->color(), (tvColor3B{1, 1, 1}));
}

// Describes a 64 x 64 RGBA8888 texture, giving the atlas a surface to cut the 16 x 16 regions
// from.
tv::RefPtr<Texture2D> fakeTexture() {
    TextureData d;
    d.format = TexturePixelFormatRGBA8888;
    d.pixelsWide = d.pixelsHigh = 64;
    d.contentSize = tv::Size(64, 64);
    return Texture2D::createWithName(0, d);
}

TEST_F(MenuItemTest, AtlasSpriteItemShowsOneImageAtATime) {
    auto manager = AtlasSpriteManager::createWithTexture(fakeTexture().get(), 4);
    // Three adjacent 16 x 16 regions of the same atlas, one for each state of the item.
    auto n = AtlasSprite::create({0, 0, 16, 16}, manager);
    auto s = AtlasSprite::create({16, 0, 16, 16}, manager);
    auto d = AtlasSprite::create({32, 0, 16, 16}, manager);
    // What is visible: normal, selected, disabled.
    auto shown = [&] {
        // Visibility written as three letters in the order normal, selected, disabled, with "-"
        // for hidden, so each state can be checked as a single string.
        return std::string(n->visible() ? "N" : "-") + (s->visible() ? "S" : "-") + (d->visible() ? "D" : "-");
    };
    // The item takes the normal sprite's size, and at first only that sprite is visible.
    auto item = MenuItemAtlasSprite::itemFromNormalSprite(n, s, d, target, TV_SEL(Target, hit));
    EXPECT_EQ(item->contentSize(), tv::Size(16, 16));
    EXPECT_EQ(shown(), "N--");
    struct Step {
        std::function<void()> act;
        const char* shown;
        bool flag;
    };
    const std::vector<Step> steps = {
        {[&] { item->selected(); }, "-S-", true},
        {[&] { item->unselected(); }, "N--", false},
        {[&] { item->setIsEnabled(false); }, "--D", false},
        {[&] { item->selected(); }, "--D", false},  // a disabled item ignores selection
        {[&] { item->setIsEnabled(true); }, "N--", false},
    };
    // Each step runs its action, then checks which sprite is visible and the item's selected flag.
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        EXPECT_EQ(shown(), steps[i].shown) << "step " << i;
        EXPECT_EQ(item->isSelected(), steps[i].flag) << "step " << i;
    }

    // Position, rotation and scale set on the item are copied to all three sprites, and the item
    // keeps its own position as well.
    item->setPosition({50, 60});
    item->setRotation(30);
    item->setScale(2);
    for (AtlasSprite* image : {n.get(), s.get(), d.get()}) {
        EXPECT_EQ(image->position(), tv::Point(50, 60));
        EXPECT_EQ(image->rotation(), 30);
        EXPECT_EQ(image->scaleX(), 2);
    }
    EXPECT_EQ(item->position(), tv::Point(50, 60));

    // Without a disabled image the normal one stays up while disabled.
    auto plain = MenuItemAtlasSprite::itemFromNormalSprite(n, s);
    // Reuses n and s with no disabled sprite: disabling then leaves the normal sprite showing.
    plain->setIsEnabled(false);
    EXPECT_EQ(shown(), "N--");
}

TEST_F(MenuItemTest, ToggleStepsThroughItsSubItems) {
    auto a = tv::make<ProbeItem>("a", &log, tv::Size(10, 10));
    auto b = tv::make<ProbeItem>("b", &log, tv::Size(20, 30));
    auto c = tv::make<ProbeItem>("c", &log, tv::Size(40, 20));
    // The first sub-item becomes current and is the toggle's only child.
    auto toggle = MenuItemToggle::itemWithTarget(target, TV_SEL(Target, hit), {a, b, c});
    // Checks that exactly one child is shown, under kToggleCurrentItemTag; that the toggle copies
    // its size; and that the sub-item sits at the centre of its own size, for example b at 20 x 30
    // is placed at (10, 15).
    auto shows = [&](MenuItem* sub) {
        ASSERT_EQ(toggle->children().size(), 1u);
        EXPECT_EQ(toggle->children()[0].get(), sub);
        EXPECT_EQ(toggle->getChildByTag(kToggleCurrentItemTag), sub);
        EXPECT_EQ(toggle->selectedItem(), sub);
        EXPECT_EQ(toggle->contentSize(), sub->contentSize());
        EXPECT_EQ(sub->position(), tv::Point(sub->contentSize().width / 2, sub->contentSize().height / 2));
    };
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    shows(a);

    std::vector<uint32_t> seen;
    // The hook records the index at call time; the expected 1, 2, 0 shows the index has already
    // advanced before the call is made.
    target->onHit = [&](tv::Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->selectedIndex()); };
    const std::vector<MenuItem*> order = {b, c, a};
    // Each activation steps to the next sub-item and wraps from c back to a.
    for (MenuItem* next : order) {
        toggle->activate();
        shows(next);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 0}));

    // The current index again: nothing is removed, added or placed.
    a->setPosition({99, 99});
    // Choosing the current index again changes nothing: a keeps its (99, 99) position and its
    // parent.
    toggle->setSelectedIndex(0);
    EXPECT_EQ(a->position(), tv::Point(99, 99));
    EXPECT_EQ(a->parent(), toggle.get());

    // Selection messages go to the current sub-item only, which is a.
    toggle->selected();
    toggle->unselected();
    EXPECT_EQ(log, (Log{"a selected", "a unselected"}));

    // Disabling the toggle disables every sub-item, and a disabled toggle neither steps nor makes
    // a call.
    toggle->setIsEnabled(false);
    for (MenuItem* sub : {a.get(), b.get(), c.get()}) EXPECT_FALSE(sub->isEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 3u);

    // An index of 3, one past the three sub-items, and a toggle with no sub-items both raise
    // kRangeException.
    for (const std::function<void()>& bad : {std::function<void()>([&] { toggle->setSelectedIndex(3); }),
                                               std::function<void()>([&] {
                                                   MenuItemToggle::itemWithTarget(target, TV_SEL(Target, hit), {});
                                               })}) {
        try {
            bad();
            ADD_FAILURE() << "an index past the sub-items";
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), kRangeException);
        }
    }
    // The failed set left the selection where it was.
    EXPECT_EQ(toggle->selectedItem(), a.get());
}

TEST_F(MenuItemTest, ToggleKeepsItsColourAndPassesItOn) {
    auto label = tv::make<FakeLabel>("On");
    // A label item with no call, so only colour reaches it.
    auto sub = MenuItemLabel::itemWithLabel(label, nullptr, nullptr);
    auto plain = MenuItem::itemWithTarget(nullptr, nullptr);
    auto toggle = MenuItemToggle::itemWithTarget(nullptr, nullptr, {sub, plain});
    // The toggle starts black at opacity 0 and reports the values it was given, not those of a
    // sub-item.
    EXPECT_EQ(toggle->color(), tvBLACK);
    EXPECT_EQ(toggle->opacity(), 0);
    toggle->setRGB(3, 4, 5);
    toggle->setOpacity(66);
    EXPECT_EQ(toggle->color(), (tvColor3B{3, 4, 5}));
    EXPECT_EQ(toggle->opacity(), 66);
    // The colour reaches the label sub-item; the plain item has no colour and is skipped.
    EXPECT_EQ(label->color_, (tvColor3B{3, 4, 5}));
    EXPECT_EQ(label->opacity_, 66);
}

}  // namespace
