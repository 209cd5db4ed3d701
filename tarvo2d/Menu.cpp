/*
 * Implements the menu: a layer that admits only menu items and follows one touch at a time over
 * them. tvTouchBegan hit-tests the items through itemForTouch. On a hit it records the non-owning
 * selectedItem_ and enters the tracking state. Moved, ended and cancelled read and reset that
 * pair, removal clears the selection, and onExit drops a tracked touch. Layouts only set item
 * positions, and colour and opacity are stored and passed on to items.
 */
#include "Menu.h"

#include <algorithm>

#include "Director.h"
#include "Exception.h"
#include "TouchDispatcher.h"

namespace {
constexpr const char* kFile = "tarvo2d/Menu";

// The desktop has no status bar over the view: the menu's centre is the window's.
constexpr float kStatusBarExtent = 0;
}  // namespace

tv::RefPtr<Menu> Menu::menuWithItems(std::initializer_list<MenuItem*> items) { return tv::make<Menu>(items); }

tv::RefPtr<Menu> Menu::node() { tv::raise("MenuInit", "Use initWithItems instead"); }

Menu::Menu(std::initializer_list<MenuItem*> items) : Menu(std::vector<MenuItem*>(items)) {}

Menu::Menu(const std::vector<MenuItem*>& items) {
    // The layer made the menu cover the window with its origin at its position; touches are
    // registered when it enters the running scene.
    setIsTouchEnabled(true);
    setRelativeAnchorPoint(false);
    anchorPoint_ = {0.5f, 0.5f};
    const tv::Size win = Director::sharedDirector()->winSize();
    setContentSize(win);
    setPosition({win.width / 2, (win.height - kStatusBarExtent) / 2});
    int z = 0;
    for (MenuItem* item : items) {
        if (!item) break;
        addChild(item, z++);
    }
    selectedItem_ = nullptr;
    state_ = kMenuStateIdle;
}

// Children

void Menu::checkChild(TarvoNode* child) const {
    // The check runs before the base addChild, so a non-item is never attached.
    TV_ASSERT_SELF_AT(dynamic_cast<MenuItem*>(child) != nullptr, kFile, 107,
                      "Menu only supports MenuItem objects as children");
}

TarvoNode* Menu::addChild(TarvoNode* child, int z, int tag) {
    checkChild(child);
    return Layer::addChild(child, z, tag);
}

TarvoNode* Menu::addChild(TarvoNode* child, int z) {
    checkChild(child);
    return Layer::addChild(child, z);
}

TarvoNode* Menu::addChild(TarvoNode* child) {
    checkChild(child);
    return Layer::addChild(child);
}

void Menu::removeChild(TarvoNode* child, bool cleanup) {
    // A removed item may be freed at once; the menu must not reach it through the selection.
    if (child && child == selectedItem_ && child->parent() == this) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

// Touches

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kMenuTouchPriority, true);
}

void Menu::onExit() {
    // Unregistering loses the tracked touch's later phases; without this the menu would stay
    // tracking and refuse every touch after it comes back.
    if (state_ == kMenuStateTracking) {
        state_ = kMenuStateIdle;
        // Held so unselected() may remove or free the item without this call touching freed
        // memory.
        tv::RefPtr<MenuItem> item(selectedItem_);
        if (item) item->unselected();
    }
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(platform::Touch* touch) {
    // The director converts the view location once; each child then maps it into its own space
    // before the rectangle test.
    const tv::Point p = Director::sharedDirector()->convertCoordinate(touch->locationInView(touch->view()));
    for (const auto& child : children()) {
        const tv::Point q = child->convertToNodeSpace(p);
        const tv::Size s = child->contentSize();
        if (tv::rectContainsPoint(tv::Rect(0, 0, s.width, s.height), q)) return static_cast<MenuItem*>(child.get());
    }
    return nullptr;
}

bool Menu::tvTouchBegan(platform::Touch* touch, platform::Event*) {
    // A second touch while one is tracked is not claimed, so only one touch drives the menu at a
    // time.
    if (state_ != kMenuStateIdle) return false;
    selectedItem_ = itemForTouch(touch);
    // No item under the finger: the touch is not claimed and selectedItem_ is now null.
    if (!selectedItem_) return false;
    // Menu and item are held while selected() runs; the state is set first so anything that call
    // triggers sees the menu tracking.
    tv::RefPtr<Menu> self(this);
    tv::RefPtr<MenuItem> item(selectedItem_);
    state_ = kMenuStateTracking;
    item->selected();
    return true;
}

void Menu::tvTouchEnded(platform::Touch*, platform::Event*) {
    TV_ASSERT_SELF_AT(state_ == kMenuStateTracking, kFile, 195, "[Menu tvTouchEnded] -- invalid state");
    // The call may remove the item or the menu, or free them: both stay alive to the end, and
    // the menu is idle before the call runs.
    tv::RefPtr<Menu> self(this);
    tv::RefPtr<MenuItem> item(selectedItem_);
    state_ = kMenuStateIdle;
    // After the finger moved off every item, or the item was removed, item is null and nothing is
    // activated.
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::tvTouchCancelled(platform::Touch*, platform::Event*) {
    TV_ASSERT_SELF_AT(state_ == kMenuStateTracking, kFile, 205, "[Menu tvTouchCancelled] -- invalid state");
    tv::RefPtr<Menu> self(this);
    tv::RefPtr<MenuItem> item(selectedItem_);
    state_ = kMenuStateIdle;
    if (item) item->unselected();
}

void Menu::tvTouchMoved(platform::Touch* touch, platform::Event*) {
    TV_ASSERT_SELF_AT(state_ == kMenuStateTracking, kFile, 214, "[Menu tvTouchMoved] -- invalid state");
    MenuItem* current = itemForTouch(touch);
    // Same item, or still no item: nothing changes.
    if (current == selectedItem_) return;
    tv::RefPtr<Menu> self(this);
    tv::RefPtr<MenuItem> previous(selectedItem_);
    tv::RefPtr<MenuItem> next(current);
    // The selection moves before the calls, so unselected() and selected() see the new state;
    // moving off all items leaves it null until the finger returns to one.
    selectedItem_ = current;
    if (previous) previous->unselected();
    if (next) next->selected();
}

// Layouts

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding counts only the gaps between items. With heights 20 and 30 and padding
    // 5 the block is 55 tall; the first item's centre lands at 17.5 and the second at -12.5,
    // spanning 7.5 to 27.5 and -27.5 to 2.5.
    float height = -padding;
    for (const auto& child : children()) height += child->contentSize().height * child->scaleY() + padding;
    float y = height / 2.0f;
    for (const auto& child : children()) {
        const float h = child->contentSize().height * child->scaleY();
        child->setPosition({0, y - h / 2.0f});
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Widths 40 and 60 with padding 5 give 105; centres land at -32.5 and 22.5, spanning -52.5 to
    // -12.5 and -7.5 to 52.5.
    float width = -padding;
    for (const auto& child : children()) width += child->contentSize().width * child->scaleX() + padding;
    float x = -width / 2.0f;
    for (const auto& child : children()) {
        const float w = child->contentSize().width * child->scaleX();
        child->setPosition({x + w / 2.0f, 0});
        x += w + padding;
    }
}

void Menu::alignItemsInColumns(const std::vector<unsigned>& columnsPerRow) {
    // Pass 1: the height of the block of rows, each as tall as its tallest item.
    int height = -5;
    size_t row = 0;
    unsigned rowHeight = 0;
    unsigned columnsOccupied = 0;
    for (const auto& child : children()) {
        TV_ASSERT_SELF_AT(row < columnsPerRow.size(), kFile, 284,
                          "Too many menu items for the amount of rows/columns.");
        const unsigned rowColumns = columnsPerRow[row];
        TV_ASSERT_SELF_AT(rowColumns != 0, kFile, 287, "Can't have zero columns on a row");
        rowHeight = static_cast<unsigned>(std::max(static_cast<float>(rowHeight), child->contentSize().height));
        if (++columnsOccupied >= rowColumns) {
            height += static_cast<int>(rowHeight) + 5;
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    }
    // A last row left partly filled fails here; the first assertion catches items beyond the last
    // row.
    TV_ASSERT_SELF_AT(columnsOccupied == 0, kFile, 300, "Too many rows/columns for available menu items.");

    // Pass 2: each row spread over the window's width, each item hanging from its row's top.
    const float winWidth = Director::sharedDirector()->winSize().width;
    row = 0;
    rowHeight = 0;
    unsigned rowColumns = 0;
    float w = 0, x = 0;
    // Integer halving: a block 55 tall starts at 27.
    float y = static_cast<float>(height / 2);
    for (const auto& child : children()) {
        if (columnsOccupied == 0) {
            rowColumns = columnsPerRow[row];
            // With a 480-wide window and 3 columns, w is 120 and the item x values are 120, 250
            // and 380 before the -240 shift, giving -120, 10 and 140.
            w = winWidth / static_cast<float>(rowColumns + 1);
            x = w;
        }
        const tv::Size s = child->contentSize();
        rowHeight = static_cast<unsigned>(std::max(static_cast<float>(rowHeight), s.height));
        // Each item's centre is half its height below the row's top, so items of one row share a
        // top edge.
        child->setPosition({x - winWidth / 2, y - s.height / 2});
        x += w + 10;
        if (++columnsOccupied >= rowColumns) {
            // rowHeight here is the tallest item of the whole row, since the row ends on its last
            // item.
            y -= static_cast<float>(rowHeight + 5);
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void Menu::alignItemsInRows(const std::vector<unsigned>& rowsPerColumn) {
    // Pass 1: the width of the block of columns and each column's width and height.
    std::vector<unsigned> columnWidths;
    std::vector<int> columnHeights;
    // Both sums start negative so only the gaps count: 10 between columns, 5 between items in a
    // column.
    int width = -10;
    int columnHeight = -5;
    size_t column = 0;
    unsigned columnWidth = 0;
    unsigned rowsOccupied = 0;
    for (const auto& child : children()) {
        TV_ASSERT_SELF_AT(column < rowsPerColumn.size(), kFile, 358,
                          "Too many menu items for the amount of rows/columns.");
        const unsigned columnRows = rowsPerColumn[column];
        TV_ASSERT_SELF_AT(columnRows != 0, kFile, 361, "Can't have zero rows on a column");
        const tv::Size s = child->contentSize();
        columnWidth = static_cast<unsigned>(std::max(static_cast<float>(columnWidth), s.width));
        columnHeight = static_cast<int>(static_cast<float>(columnHeight) + s.height + 5);
        if (++rowsOccupied >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth) + 10;
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }
    TV_ASSERT_SELF_AT(rowsOccupied == 0, kFile, 378, "Too many rows/columns for available menu items.");

    // Pass 2: columns side by side, each item below the one before.
    const float winHeight = Director::sharedDirector()->winSize().height;
    column = 0;
    columnWidth = 0;
    unsigned columnRows = 0;
    // Columns 40 and 60 wide give a block 110 wide; x starts at -55, the first column's items sit
    // at -35 and the second's at 25.
    int x = -(width / 2);
    float y = 0;
    for (const auto& child : children()) {
        if (rowsOccupied == 0) {
            columnRows = rowsPerColumn[column];
            // y - winHeight/2 equals half the column's height: items 20 and 30 tall give a column
            // 55 tall, placed at 27.5 and 2.5.
            y = (static_cast<float>(columnHeights[column]) + winHeight) / 2;
        }
        const tv::Size s = child->contentSize();
        columnWidth = static_cast<unsigned>(std::max(static_cast<float>(columnWidth), s.width));
        child->setPosition({static_cast<float>(x + static_cast<int>(columnWidths[column] / 2)), y - winHeight / 2});
        y -= s.height + 5;
        if (++rowsOccupied >= columnRows) {
            x += static_cast<int>(columnWidth) + 10;
            rowsOccupied = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

// Colour and opacity

void Menu::setColor(tvColor3B color) {
    color_ = color;
    for (const auto& child : children()) {
        if (auto* c = dynamic_cast<TarvoNodeRGBA*>(child.get())) c->setColor(color);
    }
}

void Menu::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    for (const auto& child : children()) {
        if (auto* c = dynamic_cast<TarvoNodeRGBA*>(child.get())) c->setOpacity(opacity);
    }
}
