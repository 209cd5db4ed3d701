#pragma once
// Menu: a layer whose children are menu items. It takes touches as a swallowing targeted delegate
// ahead of every ordinary layer, claims a touch that begins on one of its items, highlights the
// item under the finger while the touch moves and activates the item under the finger when the
// touch ends. It can lay its items out in a column, a row, or a grid, and passes colour and
// opacity on to its items.
//
// The menu covers the window, its origin at its position (the centre of the screen at first), so
// item positions are relative to that centre. The hit test ignores visibility and the enabled
// state: a hidden menu still takes touches on its items, and a disabled item is still selected
// (its activation just makes no call).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Layer.h"
#include "MenuItem.h"
#include "TarvoNodeProtocols.h"

enum {
    kMenuStateIdle = 0,      // no touch claimed
    kMenuStateTracking = 1,  // a touch was claimed and is being followed
};

// Menus are asked about touches before any layer (layers register at 0).
inline constexpr int32_t kMenuTouchPriority = -2147483647;

class Menu : public Layer, public TarvoNodeRGBA {
public:
    // The items in order (a null ends the list); the k-th gets z = k.
    static tv::RefPtr<Menu> menuWithItems(std::initializer_list<MenuItem*> items);
    // A menu needs its items: raises "MenuInit".
    [[noreturn]] static tv::RefPtr<Menu> node();
    explicit Menu(std::initializer_list<MenuItem*> items);
    explicit Menu(const std::vector<MenuItem*>& items);

    // Only menu items may be children; anything else (or null) fails an assertion.
    TarvoNode* addChild(TarvoNode* child, int z, int tag) override;
    TarvoNode* addChild(TarvoNode* child, int z) override;
    TarvoNode* addChild(TarvoNode* child) override;
    // A removed item is no longer the selected one.
    void removeChild(TarvoNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // A swallowing targeted delegate at kMenuTouchPriority.
    void registerWithTouchDispatcher() override;
    // Leaving the running scene drops a touch being tracked as if it were cancelled.
    void onExit() override;

    bool tvTouchBegan(platform::Touch* touch, platform::Event* event) override;
    void tvTouchMoved(platform::Touch* touch, platform::Event* event) override;
    void tvTouchEnded(platform::Touch* touch, platform::Event* event) override;
    void tvTouchCancelled(platform::Touch* touch, platform::Event* event) override;

    // The first item in child order whose own rectangle (0, 0, width, height) holds the touch,
    // through every transform above it; nullptr when none does.
    MenuItem* itemForTouch(platform::Touch* touch);

    // One column, the first item at the top, centred on the menu's origin (scaled heights).
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    // One row, the first item at the left, centred on the menu's origin (scaled widths).
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    // Rows of the given numbers of items, top row first, spread over the window's width.
    void alignItemsInColumns(const std::vector<unsigned>& columnsPerRow);
    // Columns of the given numbers of items, left column first, 10 points apart.
    void alignItemsInRows(const std::vector<unsigned>& rowsPerColumn);

    // Stored and passed on to every item that has a colour (a plain MenuItem has none).
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B color) override;
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;

    int state() const { return state_; }
    // The item under the tracked touch; it keeps its last value after the touch ends.
    MenuItem* selectedItem() const { return selectedItem_; }

private:
    void checkChild(TarvoNode* child) const;

    int state_ = kMenuStateIdle;
    MenuItem* selectedItem_ = nullptr;  // not retained; cleared when the item is removed
    uint8_t opacity_ = 0;
    tvColor3B color_ = tvBLACK;
};
