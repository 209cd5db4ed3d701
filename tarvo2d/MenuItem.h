#pragma once
// Menu items: the nodes a Menu holds. Each is a clickable rectangle, placed by its centre, that
// calls a target's method with itself as the argument when it is activated, and shows whether
// the finger is on it (selected) and whether it is enabled.
//
//   MenuItem            the base: the call, the enabled flag, the rectangle
//   MenuItemLabel       draws a label node; zooms to 1.2 while selected, greys out when disabled
//   MenuItemFont        a label item over a Label in the class-wide font name and size
//   MenuItemAtlasFont   a label item over a LabelAtlas
//   MenuItemSprite      draws one of three images: normal, selected, disabled
//   MenuItemImage       a sprite item whose images are Sprites made from image files
//   MenuItemAtlasSprite switches the visibility of three atlas sprites drawn by their manager
//   MenuItemToggle      shows one of its sub-items (a real child) and steps to the next on activation
//
// The call target is not retained: it must outlive the item's activations. Labels and images
// are owned by their item but are not its children: the item draws them itself in its own space,
// so their own position, anchor, scale and visibility play no part.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Selector.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"

class AtlasSprite;

// The action tag of MenuItemLabel's zoom.
inline constexpr int kMenuItemZoomTag = 0x7a7a5002;
// The child tag of MenuItemToggle's current sub-item.
inline constexpr int kToggleCurrentItemTag = 0x7a7a5001;

class MenuItem : public TarvoNode {
public:
    // An item needs its target and selector (or the parts of a subclass): raises "MenuItemInit".
    [[noreturn]] static tv::RefPtr<MenuItem> node();
    static tv::RefPtr<MenuItem> itemWithTarget(tv::Ref* target, tv::SEL_MenuHandler selector);
    // Without a target or without a selector the item has no call: activating it does nothing.
    MenuItem(tv::Ref* target, tv::SEL_MenuHandler selector);

    // Makes the call with this item as the argument, when enabled.
    virtual void activate();
    // The menu calls these as a tracked touch comes onto the item and leaves it or ends.
    virtual void selected() {}
    virtual void unselected() {}

    bool isEnabled() const { return isEnabled_; }
    virtual void setIsEnabled(bool enabled) { isEnabled_ = enabled; }

    // (x - width × anchor x, y - height × anchor y, width, height) in the parent's space.
    tv::Rect rect() const;

    bool hasCall() const { return static_cast<bool>(call_); }

protected:
    // The prepared call; no target or no selector leaves it empty.
    tv::Ref* target_ = nullptr;  // not retained
    tv::SEL_MenuHandler call_;
    bool isEnabled_ = true;
};

// The grey a disabled label item turns to.
inline constexpr tvColor3B kMenuItemDisabledColor{126, 126, 126};

class MenuItemLabel : public MenuItem, public TarvoNodeRGBA {
public:
    // The label must be a node that shows a string and has a colour (Label, LabelAtlas).
    static tv::RefPtr<MenuItemLabel> itemWithLabel(TarvoNode* label, tv::Ref* target, tv::SEL_MenuHandler selector);
    MenuItemLabel(TarvoNode* label, tv::Ref* target, tv::SEL_MenuHandler selector);

    TarvoNode* label() const { return label_.get(); }
    // Takes the label and sizes the item to it.
    void setLabel(TarvoNode* label);
    // The label's setString, then the item is sized to the label again.
    void setString(const std::string& string);

    tvColor3B disabledColor() const { return disabledColor_; }
    void setDisabledColor(tvColor3B color) { disabledColor_ = color; }

    // When enabled: the zoom to 1.2 (selected) or back to 1.0 (unselected), 0.1 s, about the
    // centre; a new zoom replaces the running one, turning around from the current scale.
    void selected() override;
    void unselected() override;
    // When enabled: stops the zoom, snaps back to scale 1, then makes the call.
    void activate() override;
    // A change of state greys the label out (keeping its colour) or gives the colour back.
    void setIsEnabled(bool enabled) override;

    void draw() override;

    // Forwarded to the label.
    tvColor3B color() const override;
    void setColor(tvColor3B color) override;
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }
    uint8_t opacity() const override;
    void setOpacity(uint8_t opacity) override;

protected:
    tv::RefPtr<TarvoNode> label_;
    TarvoNodeLabel* labelText_ = nullptr;
    TarvoNodeRGBA* labelRGBA_ = nullptr;
    tvColor3B colorBackup_ = tvWHITE;
    tvColor3B disabledColor_ = kMenuItemDisabledColor;
};

class MenuItemFont : public MenuItemLabel {
public:
    static tv::RefPtr<MenuItemFont> itemFromString(const std::string& value);
    static tv::RefPtr<MenuItemFont> itemFromString(const std::string& value, tv::Ref* target,
                                                   tv::SEL_MenuHandler selector);
    // A Label of the string in the class-wide font name and size; an empty string fails an
    // assertion.
    MenuItemFont(const std::string& value, tv::Ref* target, tv::SEL_MenuHandler selector);

    // Class-wide; items made afterwards use them ("Marker Felt", 32 at start).
    static void setFontSize(int32_t size);
    static int32_t fontSize();
    static void setFontName(const std::string& name);
    static const std::string& fontName();
};

class MenuItemAtlasFont : public MenuItemLabel {
public:
    static tv::RefPtr<MenuItemAtlasFont> itemFromString(const std::string& value, const std::string& charMapFile,
                                                        int32_t itemWidth, int32_t itemHeight, char startCharMap);
    static tv::RefPtr<MenuItemAtlasFont> itemFromString(const std::string& value, const std::string& charMapFile,
                                                        int32_t itemWidth, int32_t itemHeight, char startCharMap,
                                                        tv::Ref* target, tv::SEL_MenuHandler selector);
    // A LabelAtlas of the string over the character map; an empty string fails an assertion.
    MenuItemAtlasFont(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                      int32_t itemHeight, char startCharMap, tv::Ref* target, tv::SEL_MenuHandler selector);
};

class MenuItemSprite : public MenuItem, public TarvoNodeRGBA {
public:
    static tv::RefPtr<MenuItemSprite> itemFromNormalSprite(TarvoNode* normal, TarvoNode* selected,
                                                           TarvoNode* disabled, tv::Ref* target,
                                                           tv::SEL_MenuHandler selector);
    static tv::RefPtr<MenuItemSprite> itemFromNormalSprite(TarvoNode* normal, TarvoNode* selected, tv::Ref* target,
                                                           tv::SEL_MenuHandler selector);
    static tv::RefPtr<MenuItemSprite> itemFromNormalSprite(TarvoNode* normal, TarvoNode* selected);
    // The images are nodes with a colour (Sprite, AtlasSprite); any may be null. The item takes
    // the normal image's size.
    MenuItemSprite(TarvoNode* normal, TarvoNode* selected, TarvoNode* disabled, tv::Ref* target,
                   tv::SEL_MenuHandler selector);

    TarvoNode* normalImage() const { return normalImage_.get(); }
    void setNormalImage(TarvoNode* image) { normalImage_ = image; }
    TarvoNode* selectedImage() const { return selectedImage_.get(); }
    void setSelectedImage(TarvoNode* image) { selectedImage_ = image; }
    TarvoNode* disabledImage() const { return disabledImage_.get(); }
    void setDisabledImage(TarvoNode* image) { disabledImage_ = image; }

    // Whether the finger is on the item (set and cleared whether enabled or not).
    bool isSelected() const { return selected_; }
    void selected() override { selected_ = true; }
    void unselected() override { selected_ = false; }

    // Enabled: the selected image while selected, else the normal one. Disabled: the disabled
    // image, or the normal one when there is none.
    void draw() override;

    // Colour and opacity go to all three images; color and opacity come from the normal one.
    tvColor3B color() const override;
    void setColor(tvColor3B color) override;
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }
    uint8_t opacity() const override;
    void setOpacity(uint8_t opacity) override;

protected:
    bool selected_ = false;
    tv::RefPtr<TarvoNode> normalImage_;
    tv::RefPtr<TarvoNode> selectedImage_;
    tv::RefPtr<TarvoNode> disabledImage_;
};

class MenuItemImage : public MenuItemSprite {
public:
    // An empty disabled name means no disabled image.
    static tv::RefPtr<MenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                         const std::string& disabled, tv::Ref* target,
                                                         tv::SEL_MenuHandler selector);
    static tv::RefPtr<MenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                         const std::string& disabled);
    static tv::RefPtr<MenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                         tv::Ref* target, tv::SEL_MenuHandler selector);
    static tv::RefPtr<MenuItemImage> itemFromNormalImage(const std::string& normal, const std::string& selected);
    // A Sprite from each named file (through the texture cache).
    MenuItemImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                  tv::Ref* target, tv::SEL_MenuHandler selector);
};

class MenuItemAtlasSprite : public MenuItemSprite {
public:
    static tv::RefPtr<MenuItemAtlasSprite> itemFromNormalSprite(AtlasSprite* normal, AtlasSprite* selected,
                                                                AtlasSprite* disabled, tv::Ref* target,
                                                                tv::SEL_MenuHandler selector);
    static tv::RefPtr<MenuItemAtlasSprite> itemFromNormalSprite(AtlasSprite* normal, AtlasSprite* selected,
                                                                tv::Ref* target, tv::SEL_MenuHandler selector);
    static tv::RefPtr<MenuItemAtlasSprite> itemFromNormalSprite(AtlasSprite* normal, AtlasSprite* selected);
    // The images belong to an atlas sprite manager, which draws them; the item only switches
    // which one is visible (the normal one at first).
    MenuItemAtlasSprite(AtlasSprite* normal, AtlasSprite* selected, AtlasSprite* disabled, tv::Ref* target,
                        tv::SEL_MenuHandler selector);

    // When enabled: the flag, and the selected (or normal) image shown alone.
    void selected() override;
    void unselected() override;
    // Enabling shows the normal image alone; disabling shows the disabled image alone, or the
    // normal one when there is none.
    void setIsEnabled(bool enabled) override;

    // The manager draws the images.
    void draw() override {}

    // Applied to the item, then to all three images.
    void setPosition(tv::Point p) override;
    void setRotation(float r) override;
    void setScale(float s) override;

private:
    void show(TarvoNode* image, bool on);
};

class MenuItemToggle : public MenuItem, public TarvoNodeRGBA {
public:
    // The sub-items in order (a null ends the list); the first is shown. A toggle needs at least
    // one sub-item: an empty list raises "RangeException".
    static tv::RefPtr<MenuItemToggle> itemWithTarget(tv::Ref* target, tv::SEL_MenuHandler selector,
                                                     std::initializer_list<MenuItem*> items);
    MenuItemToggle(tv::Ref* target, tv::SEL_MenuHandler selector, std::initializer_list<MenuItem*> items);

    uint32_t selectedIndex() const { return selectedIndex_; }
    // Shows sub-item i as the toggle's only child, sized and placed to cover the toggle; the
    // current index does nothing. An index past the sub-items raises "RangeException".
    void setSelectedIndex(uint32_t index);
    MenuItem* selectedItem() const;

    const std::vector<tv::RefPtr<MenuItem>>& subItems() const { return subItems_; }
    void setSubItems(std::vector<tv::RefPtr<MenuItem>> items) { subItems_ = std::move(items); }

    // Forwarded to the shown sub-item.
    void selected() override;
    void unselected() override;
    // When enabled: steps to the next sub-item (wrapping), then makes the call, which sees the
    // new selection.
    void activate() override;
    // The toggle's flag, then the same on every sub-item.
    void setIsEnabled(bool enabled) override;

    // Stored, and passed on to every sub-item that has a colour.
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B color) override;
    void setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor(tvColor3B{r, g, b}); }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;

private:
    uint32_t selectedIndex_ = 0xFFFFFFFF;
    std::vector<tv::RefPtr<MenuItem>> subItems_;
    uint8_t opacity_ = 0;
    tvColor3B color_ = tvBLACK;
};
