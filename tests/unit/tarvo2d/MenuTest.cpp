// The menu's touch handling through the touch dispatcher, its hit test, its checks, its
// one-dimensional layouts and colour. No GL: the director has no view, so touches are made at
// the view point the director maps onto the wanted engine point.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Director.h"
#include "Exception.h"
#include "Menu.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TouchDispatcher.h"

namespace {

using platform::Touch;
using Log = std::vector<std::string>;

// An item of a fixed size that logs what its menu tells it and counts its death.
class ProbeItem : public MenuItem {
public:
    // Every probe is 40 x 20. The optional counter is bumped in the destructor, so tests can see
    // when the menu's last reference to an item is gone.
    ProbeItem(std::string name, Log* log, tv::Ref* target, tv::SEL_MenuHandler selector, int* deaths = nullptr)
        : MenuItem(target, selector), name(std::move(name)), log_(log), deaths_(deaths) {
        setContentSize({40, 20});
    }
    ~ProbeItem() override {
        if (deaths_) ++*deaths_;
    }
    void selected() override { log_->push_back(name + " selected"); }
    void unselected() override { log_->push_back(name + " unselected"); }
    std::string name;

private:
    Log* log_;
    int* deaths_;
};

// The call target: logs which item called and then runs the test's hook.
class Target : public tv::Ref {
public:
    explicit Target(Log* log) : log_(log) {}
    void clicked(tv::Ref* sender) {
        // Every item in these tests is a ProbeItem, so the sender is cast to get its name.
        log_->push_back(static_cast<ProbeItem*>(sender)->name + " called");
        if (onClick) onClick(sender);
    }
    std::function<void(tv::Ref*)> onClick;

private:
    Log* log_;
};

class CountedMenu : public Menu {
public:
    // Counts its own destruction, so a test can tell whether removing the menu freed it.
    CountedMenu(std::initializer_list<MenuItem*> items, int* deaths) : Menu(items), deaths_(deaths) {}
    ~CountedMenu() override { ++*deaths_; }

private:
    int* deaths_;
};

// The layers below the menus: a standard delegate at priority 0 that takes nothing.
class LayerProbe : public tv::Ref, public StandardTouchDelegate {
public:
    explicit LayerProbe(Log* log) : log_(log) {}
    bool tvTouchesBegan(const platform::TouchSet&, platform::Event*) override { return note("began"); }
    bool tvTouchesMoved(const platform::TouchSet&, platform::Event*) override { return note("moved"); }
    bool tvTouchesEnded(const platform::TouchSet&, platform::Event*) override { return note("ended"); }
    bool tvTouchesCancelled(const platform::TouchSet&, platform::Event*) override { return note("cancelled"); }

private:
    // Logs the phase and returns false for every phase.
    bool note(const char* phase) {
        log_->push_back(std::string("layer ") + phase);
        return false;
    }
    Log* log_;
};

enum Phase { Began, Moved, Ended, Cancelled };

struct Step {
    Phase phase;
    tv::Point at;     // engine point
    // Steps with no finger given all belong to finger 1.
    int touch = 1;    // which finger
};

class MenuTest : public ::testing::Test {
protected:
    // The dispatcher is shared across tests, so its delegates are cleared first. The log and
    // touches are reset here too, because TouchSequences calls TearDown and SetUp for each case.
    void SetUp() override {
        TouchDispatcher::sharedDispatcher()->removeAllDelegates();
        TouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
        log.clear();
        touches.clear();
        target = tv::make<Target>(&log);
        scene = Scene::node();
    }
    void TearDown() override {
        // The scene is exited first so that its menu unregisters before the dispatcher is cleared.
        if (scene && scene->isRunning()) scene->onExit();
        scene = nullptr;
        TouchDispatcher::sharedDispatcher()->removeAllDelegates();
        Director::purgeSharedDirector();
        ActionManager::releaseShared();
        Scheduler::releaseShared();
    }

    // Every item calls the fixture's target with clicked.
    tv::RefPtr<ProbeItem> item(const char* name, tv::Point at, int* deaths = nullptr) {
        auto i = tv::make<ProbeItem>(name, &log, target.get(), TV_SEL(Target, clicked), deaths);
        i->setPosition(at);
        return i;
    }

    // Puts the menu at the screen's centre in the running scene, with a layer below it.
    void run(Menu* menu) {
        menu->setPosition({160, 240});
        scene->addChild(menu);
        scene->onEnter();
        layer = tv::make<LayerProbe>(&log);
        TouchDispatcher::sharedDispatcher()->addStandardDelegate(layer.get(), 0);
    }

    // The engine point is mapped to a view point, so the menu's own conversion lands back on the
    // engine point.
    static tv::RefPtr<Touch> touchAt(tv::Point engine) {
        auto t = tv::make<Touch>();
        t->moveTo(Director::sharedDirector()->convertCoordinate(engine), 1);
        return t;
    }

    void send(const Step& s) {
        auto& t = touches[s.touch];
        // A Began gives the finger a new touch object; the later phases of that finger move the
        // same object.
        if (s.phase == Began) t = tv::make<Touch>();
        // Each step advances the timestamp by 1 and sends a set that holds this one touch only.
        t->moveTo(Director::sharedDirector()->convertCoordinate(s.at), ++time);
        platform::TouchSet set{t};
        auto event = tv::make<platform::Event>();
        TouchDispatcher* d = TouchDispatcher::sharedDispatcher();
        switch (s.phase) {
            case Began: d->touchesBegan(set, event.get()); break;
            case Moved: d->touchesMoved(set, event.get()); break;
            case Ended: d->touchesEnded(set, event.get()); break;
            case Cancelled: d->touchesCancelled(set, event.get()); break;
        }
    }
    void send(const std::vector<Step>& steps) {
        for (const Step& s : steps) send(s);
    }

    Log log;
    tv::RefPtr<Target> target;
    tv::RefPtr<Scene> scene;
    tv::RefPtr<LayerProbe> layer;
    std::map<int, tv::RefPtr<Touch>> touches;
    double time = 0;
};

// Screen points of the three items of the touch table (menu at the centre, items 40 x 20).
constexpr tv::Point kOnA{160, 240}, kOnB{160, 340}, kOnC{160, 140}, kOff{300, 420};

// Each case rebuilds the fixture and a menu of A at (0, 0), B at (0, 100) and the disabled C at
// (0, -100); in screen terms A covers 140..180 x 230..250, so (150, 235) lies inside A.
TEST_F(MenuTest, TouchSequences) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"tap on an item: selected, unselected, then the call; the layer sees nothing",
         {{Began, kOnA}, {Ended, kOnA}},
         {"A selected", "A unselected", "A called"}},
        {"moved off and lifted elsewhere: unselected, no call, still swallowed",
         {{Began, kOnA}, {Moved, kOff}, {Moved, {300, 100}}, {Ended, kOff}},
         {"A selected", "A unselected"}},
        {"moved off and back before lifting: selected again and called",
         {{Began, kOnA}, {Moved, kOff}, {Moved, {150, 235}}, {Ended, {150, 235}}},
         {"A selected", "A unselected", "A selected", "A unselected", "A called"}},
        {"slid onto another item: that one is called",
         {{Began, kOnA}, {Moved, kOnB}, {Ended, kOnB}},
         {"A selected", "A unselected", "B selected", "B unselected", "B called"}},
        {"began outside every item: not claimed, the layer gets every phase",
         {{Began, kOff}, {Moved, kOnA}, {Ended, kOnA}},
         {"layer began", "layer moved", "layer ended"}},
        {"a disabled item is selected but its activation makes no call",
         {{Began, kOnC}, {Ended, kOnC}},
         {"C selected", "C unselected"}},
        {"cancelled: unselected, no call",
         {{Began, kOnA}, {Cancelled, kOnA}},
         {"A selected", "A unselected"}},
        {"a second finger while one is tracked is not claimed",
         {{Began, kOnA, 1}, {Began, kOnB, 2}, {Ended, kOnB, 2}, {Ended, kOnA, 1}},
         {"A selected", "layer began", "layer ended", "A unselected", "A called"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the dispatcher, the log and the touches, and makes a new scene for this case.
        TearDown();
        SetUp();
        auto a = item("A", {0, 0});
        auto b = item("B", {0, 100});
        auto cItem = item("C", {0, -100});
        cItem->setIsEnabled(false);
        auto menu = Menu::menuWithItems({a, b, cItem});
        run(menu);
        send(c.steps);
        EXPECT_EQ(log, c.expected);
        // Whatever the sequence, the menu is idle when the touch is over.
        EXPECT_EQ(menu->state(), kMenuStateIdle);
    }
}

TEST_F(MenuTest, HitTestUsesEachItemsOwnRectangleAndIgnoresVisibility) {
    // Hit rectangles are the position minus half the scaled size, taken inside the menu at (160,
    // 240).
    auto a = item("A", {0, 0});           // 140..180 x 230..250 on the screen
    auto hidden = item("hidden", {0, 100});
    hidden->setVisible(false);
    // Covers 170..210 x 230..250 on the screen, so between 170 and 180 it overlaps A.
    auto under = item("under", {30, 0});  // overlaps A's right half; added later
    auto big = item("big", {0, -100});
    big->setScale(2);                     // 120..200 x 120..160
    auto menu = Menu::menuWithItems({a, hidden, under, big});
    menu->setPosition({160, 240});
    struct Case {
        tv::Point at;
        const char* hit;
    };
    const std::vector<Case> cases = {
        {{160, 240}, "A"},    {{140, 230}, "A"},      // left and bottom edges are inside
        {{139, 240}, "-"},    {{160, 229}, "-"},
        {{175, 249}, "A"},    {{160, 250}, "-"},      // the top edge is outside
        {{185, 240}, "under"},                        // A ends at 180 (its right edge is outside)
        {{178, 240}, "A"},                            // the earlier child wins where they overlap
        {{160, 340}, "hidden"},                       // an invisible item is still hit
        {{121, 121}, "big"},  {{199, 159}, "big"},    // scale counts
        {{200, 140}, "-"},
    };
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            // The menu is in no scene; itemForTouch still answers from the touch's converted
            // point.
            MenuItem* hit = menu->itemForTouch(touchAt(c.at).get());
            EXPECT_EQ(hit ? static_cast<ProbeItem*>(hit)->name : "-", c.hit)
                << when << " at " << c.at.x << "," << c.at.y;
        }
    };
    check("visible menu");
    menu->setVisible(false);
    // Hiding the menu changes no answer either.
    check("invisible menu");
}

TEST_F(MenuTest, ChecksAndInit) {
    try {
        // A menu with no item list must refuse to be built.
        Menu::node();
        ADD_FAILURE() << "a menu without items";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "MenuInit");
        EXPECT_EQ(e.reason(), "Use initWithItems instead");
    }

    // An empty list is accepted.
    auto menu = Menu::menuWithItems({});
    auto plain = TarvoNode::node();
    const std::vector<std::function<void()>> wrongChildren = {
        [&] { menu->addChild(plain.get()); },
        [&] { menu->addChild(plain.get(), 1); },
        [&] { menu->addChild(plain.get(), 1, 7); },
        [&] { menu->addChild(nullptr); },  // checked before the node's own nil check
    };
    // Every addChild overload, and a null child as well, must fail the menu's own check with the
    // same file tag, position and message.
    for (size_t i = 0; i < wrongChildren.size(); ++i) {
        try {
            wrongChildren[i]();
            ADD_FAILURE() << "case " << i << " was added";
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/Menu") << i;
            EXPECT_EQ(e.line(), 107) << i;
            EXPECT_EQ(e.text(), "Menu only supports MenuItem objects as children") << i;
        }
    }
    // None of the rejected children was added.
    EXPECT_TRUE(menu->children().empty());

    struct Idle {
        std::function<void(Touch*)> call;
        int line;
        const char* text;
    };
    // With no touch claimed, moved, ended and cancelled each fail an invalid-state assertion with
    // their own message and position.
    const std::vector<Idle> idle = {
        {[&](Touch* t) { menu->tvTouchMoved(t, nullptr); }, 214, "[Menu tvTouchMoved] -- invalid state"},
        {[&](Touch* t) { menu->tvTouchEnded(t, nullptr); }, 195, "[Menu tvTouchEnded] -- invalid state"},
        {[&](Touch* t) { menu->tvTouchCancelled(t, nullptr); }, 205, "[Menu tvTouchCancelled] -- invalid state"},
    };
    for (const Idle& c : idle) {
        try {
            c.call(touchAt({0, 0}).get());
            ADD_FAILURE() << c.text;
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/Menu");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

TEST_F(MenuTest, ItemsKeepTheListOrderAndRegisterOnlyWhileRunning) {
    auto a = item("A", {0, 0});
    auto b = item("B", {0, 0});
    b->setTag(42);
    // nullptr ends the list, so the item after it is never added.
    auto menu = Menu::menuWithItems({a, b, nullptr, item("after the end", {0, 0})});
    ASSERT_EQ(menu->children().size(), 2u);
    EXPECT_EQ(menu->children()[0].get(), a.get());
    // Items are numbered in list order with z-orders 0, 1 and so on, and a tag already set is
    // kept.
    EXPECT_EQ(a->zOrder(), 0);
    EXPECT_EQ(b->zOrder(), 1);
    EXPECT_EQ(b->tag(), 42);
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_FALSE(menu->relativeAnchorPoint());
    EXPECT_EQ(menu->selectedItem(), nullptr);

    // A reference to the dispatcher's live handler list, so it can be read again after each
    // change.
    const auto& handlers = TouchDispatcher::sharedDispatcher()->touchHandlers();
    EXPECT_TRUE(handlers.empty());
    scene->addChild(menu);
    scene->onEnter();
    // Entering the scene registers the menu as a single targeted handler that swallows touches.
    ASSERT_EQ(handlers.size(), 1u);
    auto* h = dynamic_cast<TargetedTouchHandler*>(handlers[0].get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->priority(), -2147483647);
    EXPECT_TRUE(h->swallowsTouches());
    // Exiting the scene removes the handler again.
    scene->onExit();
    EXPECT_TRUE(handlers.empty());
}

// A call may take its own item or menu out of the tree during the touch: they stay alive to the
// end of the dispatch and are freed right after it.
TEST_F(MenuTest, ACallThatRemovesItsItemOrMenuFreesThemAfterTheTouch) {
    struct Case {
        const char* what;
        bool itemFreed, menuFreed;
    };
    const std::vector<Case> cases = {
        {"removes its item", true, false},
        {"removes every item", true, false},
        {"removes its menu", false, true},
    };
    // Outlive the menus, which the next round's clean-up frees.
    int itemDeaths[3] = {}, menuDeaths[3] = {};
    // Each round rebuilds the fixture, which also lets go of the previous round's scene and menu.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        TearDown();
        SetUp();
        Menu* menu = nullptr;
        {
            auto a = item("A", {0, 0}, &itemDeaths[i]);
            // Inside this block the item and the menu are held only by these references; after
            // run() the scene holds the menu and the menu holds the item, so removing them from
            // the tree drops their last owners.
            tv::RefPtr<Menu> m(new CountedMenu({a}, &menuDeaths[i]));
            menu = m.get();
            run(m);
        }
        // The hook does its case's removal during the call, while the dispatch is still running.
        target->onClick = [&](tv::Ref* sender) {
            if (i == 0) menu->removeChild(static_cast<MenuItem*>(sender), true);
            if (i == 1) menu->removeAllChildrenWithCleanup(true);
            if (i == 2) scene->removeChild(menu, true);
            // Still alive inside the call.
            EXPECT_EQ(itemDeaths[i] + menuDeaths[i], 0);
            log.push_back("removed");
        };
        send({{Began, kOnA}, {Ended, kOnA}});
        EXPECT_EQ(log, (Log{"A selected", "A unselected", "A called", "removed"}));
        // Freeing the menu frees its item too, so the item's count is 1 whenever either one is
        // removed.
        EXPECT_EQ(itemDeaths[i], cases[i].itemFreed || cases[i].menuFreed ? 1 : 0);
        EXPECT_EQ(menuDeaths[i], cases[i].menuFreed ? 1 : 0);
        // When the menu survives, it no longer has a selected item.
        if (!cases[i].menuFreed) {
            EXPECT_EQ(menu->selectedItem(), nullptr);
        }
        // Nothing takes the next tap at the item's old place but the layer.
        log.clear();
        // The item, or the whole menu, is gone from the tree, so only the layer sees the second
        // tap.
        send({{Began, kOnA}, {Ended, kOnA}});
        EXPECT_EQ(log, (Log{"layer began", "layer ended"}));
    }
}

// The menu holds the selected item without a reference: an item removed (and freed) while the
// finger is on it is forgotten, so the touch's later phases never reach it.
TEST_F(MenuTest, AnItemRemovedWhileTrackedIsForgotten) {
    int deaths = 0;
    auto b = item("B", {0, 100});
    tv::RefPtr<Menu> menu;
    {
        // After this block the menu holds the only reference to A, so removing it frees A at once.
        auto a = item("A", {0, 0}, &deaths);
        menu = Menu::menuWithItems({a, b});
    }
    run(menu);
    send(Step{Began, kOnA});
    menu->removeChild(menu->children()[0].get(), true);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(menu->selectedItem(), nullptr);
    // Sliding onto B selects B. A was freed without being told, so the log has no "A unselected".
    send({{Moved, kOnB}, {Ended, kOnB}});
    EXPECT_EQ(log, (Log{"A selected", "B selected", "B unselected", "B called"}));
}

// Leaving the running scene unregisters the menu, so the tracked touch's end never comes: the
// menu drops the touch as if it were cancelled and takes touches again when it is back.
TEST_F(MenuTest, AMenuThatLeavesTheSceneMidTouchIsIdleWhenItComesBack) {
    auto menu = Menu::menuWithItems({item("A", {0, 0})});
    run(menu);
    send(Step{Began, kOnA});
    // Removed without cleanup: the test's reference keeps the menu alive, it unregisters, and it
    // drops the tracked touch, unselecting A.
    scene->removeChild(menu, false);
    EXPECT_EQ(menu->state(), kMenuStateIdle);
    EXPECT_TRUE(TouchDispatcher::sharedDispatcher()->touchHandlers().size() == 1u);  // the layer alone
    // Added back into the running scene, the menu registers again.
    scene->addChild(menu);
    touches.clear();
    // A new finger, since finger 1's touch was never ended.
    send({{Began, kOnA, 2}, {Ended, kOnA, 2}});
    EXPECT_EQ(log, (Log{"A selected", "A unselected", "A selected", "A unselected", "A called"}));
}

TEST_F(MenuTest, ColumnAndRowOfScaledItems) {
    struct Case {
        const char* what;
        bool vertical;
        std::vector<tv::Size> sizes;
        std::vector<float> scales;
        // A negative padding selects the call without a padding argument.
        float padding;  // < 0: the default
        std::vector<tv::Point> expected;
    };
    const std::vector<Case> cases = {
        {"column, padding 5", true, {{10, 20}, {10, 30}, {10, 40}}, {1, 1, 1}, 5, {{0, 40}, {0, 10}, {0, -30}}},
        {"column, default padding", true, {{10, 20}, {10, 30}, {10, 40}}, {1, 1, 1}, -1, {{0, 40}, {0, 10}, {0, -30}}},
        {"column, scaled item", true, {{10, 20}, {10, 15}}, {1, 2}, 0, {{0, 15}, {0, -10}}},
        {"row, padding 5", false, {{40, 10}, {60, 10}}, {1, 1}, 5, {{-32.5f, 0}, {22.5f, 0}}},
        {"row, default padding", false, {{40, 10}, {60, 10}}, {1, 1}, -1, {{-32.5f, 0}, {22.5f, 0}}},
        {"row, scaled item", false, {{40, 10}, {30, 10}}, {1, 2}, 10, {{-35, 0}, {25, 0}}},
    };
    // For a column the items are stacked from the top of the total height, where the total is the
    // sum of the scaled heights plus padding between neighbours; for example 20 + 30 + 40 + 2 * 5
    // = 100, so the top is 50 and the centres are 40, 10 and -30. A row works the same way from
    // the left: 40 + 60 + 5 = 105 gives a left edge of -52.5 and centres of -32.5 and 22.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto menu = Menu::menuWithItems({});
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            // Items start at (7, 7) to show that the layout also sets the other axis to 0.
            auto it = item("x", {7, 7});
            it->setContentSize(c.sizes[i]);
            it->setScale(c.scales[i]);
            menu->addChild(it);
        }
        if (c.vertical) {
            // The default padding gives the same positions as a padding of 5.
            c.padding < 0 ? menu->alignItemsVertically() : menu->alignItemsVerticallyWithPadding(c.padding);
        } else {
            c.padding < 0 ? menu->alignItemsHorizontally() : menu->alignItemsHorizontallyWithPadding(c.padding);
        }
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(menu->children()[i]->position().x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(menu->children()[i]->position().y, c.expected[i].y) << i;
        }
    }
}

TEST_F(MenuTest, GridLayoutChecks) {
    struct Case {
        bool columns;
        std::vector<unsigned> counts;
        int items;
        int line;
        const char* text;
    };
    const std::vector<Case> cases = {
        {true, {1}, 2, 284, "Too many menu items for the amount of rows/columns."},
        {true, {1, 0}, 2, 287, "Can't have zero columns on a row"},
        {true, {2}, 1, 300, "Too many rows/columns for available menu items."},
        {false, {1}, 2, 358, "Too many menu items for the amount of rows/columns."},
        {false, {0}, 1, 361, "Can't have zero rows on a column"},
        {false, {1, 3}, 3, 378, "Too many rows/columns for available menu items."},
    };
    // Each count is the number of items in one row (columns) or one column (rows); every mismatch
    // between the counts and the items must raise the given assertion.
    for (const Case& c : cases) {
        auto menu = Menu::menuWithItems({});
        for (int i = 0; i < c.items; ++i) menu->addChild(item("x", {0, 0}));
        try {
            c.columns ? menu->alignItemsInColumns(c.counts) : menu->alignItemsInRows(c.counts);
            ADD_FAILURE() << c.text << " not raised";
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/Menu");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

// Images with a colour, as sprites have.
class ColourNode : public TarvoNode, public TarvoNodeRGBA {
public:
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B c) override { color_ = c; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    tvColor3B color_ = tvWHITE;
    uint8_t opacity_ = 255;
};

// The menu starts black at opacity 0 and stores what it is given. It passes the values on to items
// that have a colour, such as the sprite item and through it the sprite's images, and leaves the
// probe alone.
TEST_F(MenuTest, ColourAndOpacityReachTheItemsThatHaveThem) {
    auto normal = tv::make<ColourNode>(), selected = tv::make<ColourNode>();
    // A sprite item with no disabled image and no call.
    auto sprite = MenuItemSprite::itemFromNormalSprite(normal, selected);
    auto plain = item("plain", {0, 0});  // no colour: left alone
    auto menu = Menu::menuWithItems({sprite, plain});
    EXPECT_EQ(menu->color(), tvBLACK);
    EXPECT_EQ(menu->opacity(), 0);
    menu->setRGB(10, 20, 30);
    menu->setOpacity(128);
    EXPECT_EQ(menu->color(), (tvColor3B{10, 20, 30}));
    EXPECT_EQ(menu->opacity(), 128);
    EXPECT_EQ(selected->color(), (tvColor3B{10, 20, 30}));
    EXPECT_EQ(normal->opacity(), 128);
}

}  // namespace
