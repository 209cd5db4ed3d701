/*
 * Implements the menu item family: a base that turns activation into a call on a target, and
 * subclasses that draw a label, one of three images, or one of several sub-items. Label and sprite
 * items hold their label or images as owned references and draw them from their own draw, while
 * the toggle adds its current sub-item as a tagged child instead. The label's text and colour
 * interfaces are found by dynamic casts made once when it is set, and colour and opacity calls are
 * forwarded only to parts that have them. A menu drives each item through selected, unselected and
 * activate, and the enabled flag gates several of these.
 */
#include "MenuItem.h"

#include <algorithm>

#include "AtlasSprite.h"
#include "Exception.h"
#include "IntervalAction.h"
#include "Label.h"
#include "LabelAtlas.h"
#include "Sprite.h"
#include "TextureNode.h"

namespace {
// The location tag reported by the empty-string assertions below.
constexpr const char* kFile = "tarvo2d/MenuItem";

// Yields null for a node without the colour interface, and for a null node; every caller treats
// null as nothing to colour.
TarvoNodeRGBA* rgba(TarvoNode* node) { return dynamic_cast<TarvoNodeRGBA*>(node); }

// The zoom of a label item: a 0.1 s ScaleTo, tagged so that a new one replaces it.
void zoomTo(MenuItem* item, float scale) {
    // Stopping the tagged zoom first keeps only one running, so a quick select then unselect turns
    // around mid-zoom from the current scale instead of two ScaleTo actions fighting.
    item->stopActionByTag(kMenuItemZoomTag);
    tv::RefPtr<ScaleTo> zoom = ScaleTo::actionWithDuration(0.1f, scale);
    // The tag is what lets the next zoomTo find and stop this action.
    zoom->setTag(kMenuItemZoomTag);
    item->runAction(zoom.get());
}

// Class-wide font of MenuItemFont.
std::string& fontNameStore() {
    // A function-local static is initialised on first use, so setFontName works even when called
    // during another file's static initialisation; the name is read only when an item is built.
    static std::string name = "Marker Felt";
    return name;
}
// Like the name, read only in fontLabel, so changing it leaves existing items at their old size.
int32_t g_fontSize = 32;

tv::RefPtr<TarvoNode> fontLabel(const std::string& value) {
    // An empty value fails here, before any Label is made.
    TV_ASSERT_AT(!value.empty(), kFile, 316, "Value lenght must be greater than 0");
    // The Label is rewrapped as a TarvoNode reference so both label helpers hand MenuItemLabel the
    // same type.
    return tv::RefPtr<TarvoNode>(
        Label::create(value, fontNameStore(), static_cast<float>(g_fontSize)).get());
}

tv::RefPtr<TarvoNode> atlasLabel(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                                 int32_t itemHeight, char startCharMap) {
    TV_ASSERT_AT(!value.empty(), kFile, 256, "value lenght must be greater than 0");
    return tv::RefPtr<TarvoNode>(LabelAtlas::create(value, charMapFile, itemWidth, itemHeight, startCharMap).get());
}

tv::RefPtr<TarvoNode> spriteFrom(const std::string& file) {
    // An empty name gives a null image: this is how the overloads without a disabled name end up
    // with no disabled image.
    if (file.empty()) return nullptr;
    return tv::RefPtr<TarvoNode>(Sprite::create(file).get());
}
}  // namespace

// MenuItem

tv::RefPtr<MenuItem> MenuItem::node() { tv::raise("MenuItemInit", "Init not supported. Use InitFromString"); }

tv::RefPtr<MenuItem> MenuItem::itemWithTarget(tv::Ref* target, tv::SEL_MenuHandler selector) {
    return tv::make<MenuItem>(target, selector);
}

// A centred anchor makes position the item's centre, which rect and the toggle's placement of its
// child rely on.
MenuItem::MenuItem(tv::Ref* target, tv::SEL_MenuHandler selector) {
    anchorPoint_ = {0.5f, 0.5f};
    // Both parts are needed; with either missing, call_ stays empty and activate does nothing.
    if (target && selector) {
        target_ = target;
        call_ = selector;
    }
}

void MenuItem::activate() {
    // The handler receives the target and this item, so one handler can serve several items.
    if (isEnabled_ && call_) call_(target_, this);
}

tv::Rect MenuItem::rect() const {
    // Example: position (100, 50), size 80×20, anchor (0.5, 0.5) gives (60, 40, 80, 20).
    return {position_.x - contentSize_.width * anchorPoint_.x, position_.y - contentSize_.height * anchorPoint_.y,
            contentSize_.width, contentSize_.height};
}

// MenuItemLabel

tv::RefPtr<MenuItemLabel> MenuItemLabel::itemWithLabel(TarvoNode* label, tv::Ref* target,
                                                       tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemLabel>(label, target, selector);
}

MenuItemLabel::MenuItemLabel(TarvoNode* label, tv::Ref* target, tv::SEL_MenuHandler selector)
    : MenuItem(target, selector) {
    setLabel(label);
}

void MenuItemLabel::setLabel(TarvoNode* label) {
    if (label) {
        // A null label is allowed: the item then has zero size and draws nothing.
        TV_ASSERT_SELF(dynamic_cast<TarvoNodeLabel*>(label) && rgba(label),
                       "A menu item's label must show a string and have a colour");
    }
    label_ = label;
    // The casts are cached once; both point into label_ and stay valid only while label_ holds
    // that label.
    labelText_ = dynamic_cast<TarvoNodeLabel*>(label);
    labelRGBA_ = rgba(label);
    setContentSize(label ? label->contentSize() : tv::SizeZero);
}

void MenuItemLabel::setString(const std::string& string) {
    // The label's setString may replace its texture; keep the label while it does.
    tv::RefPtr<TarvoNode> keep = label_;
    if (labelText_) labelText_->setString(string);
    // Resizing after the text change keeps the touch rectangle matching the new text width.
    setContentSize(keep ? keep->contentSize() : tv::SizeZero);
}

void MenuItemLabel::selected() {
    // A disabled item neither zooms in nor out.
    if (isEnabled_) zoomTo(this, 1.2f);
}

void MenuItemLabel::unselected() {
    if (isEnabled_) zoomTo(this, 1.0f);
}

void MenuItemLabel::activate() {
    if (!isEnabled_) return;
    // Stopping every action, not just the zoom, and snapping to 1 means the handler sees the item
    // at its rest scale.
    stopAllActions();
    setScale(1.0f);
    MenuItem::activate();
}

void MenuItemLabel::setIsEnabled(bool enabled) {
    // This compares with the old flag, so the base setter must run after it; setting the same
    // state twice leaves the backup alone, so disabling twice cannot save the grey as the colour
    // to restore.
    if (enabled != isEnabled_ && labelRGBA_) {
        if (enabled) {
            labelRGBA_->setColor(colorBackup_);
        } else {
            colorBackup_ = labelRGBA_->color();
            labelRGBA_->setColor(disabledColor_);
        }
    }
    MenuItem::setIsEnabled(enabled);
}

void MenuItemLabel::draw() {
    if (label_) label_->draw();
}

// Without a coloured label, colour reads as black and opacity as 0.
tvColor3B MenuItemLabel::color() const { return labelRGBA_ ? labelRGBA_->color() : tvBLACK; }
void MenuItemLabel::setColor(tvColor3B color) {
    if (labelRGBA_) labelRGBA_->setColor(color);
}
uint8_t MenuItemLabel::opacity() const { return labelRGBA_ ? labelRGBA_->opacity() : 0; }
void MenuItemLabel::setOpacity(uint8_t opacity) {
    if (labelRGBA_) labelRGBA_->setOpacity(opacity);
}

// MenuItemFont

tv::RefPtr<MenuItemFont> MenuItemFont::itemFromString(const std::string& value) {
    // No target and no selector: the item has no call.
    return tv::make<MenuItemFont>(value, nullptr, nullptr);
}

tv::RefPtr<MenuItemFont> MenuItemFont::itemFromString(const std::string& value, tv::Ref* target,
                                                      tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemFont>(value, target, selector);
}

// fontLabel runs before the base constructors; its temporary reference keeps the Label alive until
// setLabel has taken its own.
MenuItemFont::MenuItemFont(const std::string& value, tv::Ref* target, tv::SEL_MenuHandler selector)
    : MenuItemLabel(fontLabel(value).get(), target, selector) {}

// Only items made afterwards use the new size.
void MenuItemFont::setFontSize(int32_t size) { g_fontSize = size; }
int32_t MenuItemFont::fontSize() { return g_fontSize; }
void MenuItemFont::setFontName(const std::string& name) { fontNameStore() = name; }
const std::string& MenuItemFont::fontName() { return fontNameStore(); }

// MenuItemAtlasFont

tv::RefPtr<MenuItemAtlasFont> MenuItemAtlasFont::itemFromString(const std::string& value,
                                                                const std::string& charMapFile, int32_t itemWidth,
                                                                int32_t itemHeight, char startCharMap) {
    return tv::make<MenuItemAtlasFont>(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

tv::RefPtr<MenuItemAtlasFont> MenuItemAtlasFont::itemFromString(const std::string& value,
                                                                const std::string& charMapFile, int32_t itemWidth,
                                                                int32_t itemHeight, char startCharMap,
                                                                tv::Ref* target, tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemAtlasFont>(value, charMapFile, itemWidth, itemHeight, startCharMap, target, selector);
}

// The atlas label is built before the base constructors, as with MenuItemFont.
MenuItemAtlasFont::MenuItemAtlasFont(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                                     int32_t itemHeight, char startCharMap, tv::Ref* target,
                                     tv::SEL_MenuHandler selector)
    : MenuItemLabel(atlasLabel(value, charMapFile, itemWidth, itemHeight, startCharMap).get(), target, selector) {}

// MenuItemSprite

tv::RefPtr<MenuItemSprite> MenuItemSprite::itemFromNormalSprite(TarvoNode* normal, TarvoNode* selected,
                                                                TarvoNode* disabled, tv::Ref* target,
                                                                tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemSprite>(normal, selected, disabled, target, selector);
}

tv::RefPtr<MenuItemSprite> MenuItemSprite::itemFromNormalSprite(TarvoNode* normal, TarvoNode* selected,
                                                                tv::Ref* target, tv::SEL_MenuHandler selector) {
    // With no disabled image, draw shows the normal image while disabled.
    return tv::make<MenuItemSprite>(normal, selected, nullptr, target, selector);
}

tv::RefPtr<MenuItemSprite> MenuItemSprite::itemFromNormalSprite(TarvoNode* normal, TarvoNode* selected) {
    return tv::make<MenuItemSprite>(normal, selected, nullptr, nullptr, nullptr);
}

MenuItemSprite::MenuItemSprite(TarvoNode* normal, TarvoNode* selected, TarvoNode* disabled, tv::Ref* target,
                               tv::SEL_MenuHandler selector)
    : MenuItem(target, selector) {
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // Only the normal image sizes the item, so a larger selected image can draw outside the touch
    // rectangle.
    setContentSize(normal ? normal->contentSize() : tv::SizeZero);
}

void MenuItemSprite::draw() {
    TarvoNode* image = nullptr;
    if (isEnabled_) {
        // selected_ is tracked even while disabled, but only consulted here once enabled again.
        image = selected_ ? selectedImage_.get() : normalImage_.get();
    } else {
        image = disabledImage_ ? disabledImage_.get() : normalImage_.get();
    }
    if (image) image->draw();
}

tvColor3B MenuItemSprite::color() const {
    // Colour and opacity are read from the normal image alone, even though setColor and setOpacity
    // reach all three.
    TarvoNodeRGBA* c = rgba(normalImage_.get());
    return c ? c->color() : tvBLACK;
}

void MenuItemSprite::setColor(tvColor3B color) {
    // Null images and images without a colour give null from rgba and are skipped.
    for (TarvoNode* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (TarvoNodeRGBA* c = rgba(image)) c->setColor(color);
    }
}

uint8_t MenuItemSprite::opacity() const {
    TarvoNodeRGBA* c = rgba(normalImage_.get());
    return c ? c->opacity() : 0;
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    for (TarvoNode* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (TarvoNodeRGBA* c = rgba(image)) c->setOpacity(opacity);
    }
}

// MenuItemImage

tv::RefPtr<MenuItemImage> MenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                             const std::string& disabled, tv::Ref* target,
                                                             tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemImage>(normal, selected, disabled, target, selector);
}

tv::RefPtr<MenuItemImage> MenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                             const std::string& disabled) {
    return tv::make<MenuItemImage>(normal, selected, disabled, nullptr, nullptr);
}

tv::RefPtr<MenuItemImage> MenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                             tv::Ref* target, tv::SEL_MenuHandler selector) {
    // An empty name makes spriteFrom return null, so there is no disabled image.
    return tv::make<MenuItemImage>(normal, selected, std::string(), target, selector);
}

tv::RefPtr<MenuItemImage> MenuItemImage::itemFromNormalImage(const std::string& normal,
                                                             const std::string& selected) {
    return tv::make<MenuItemImage>(normal, selected, std::string(), nullptr, nullptr);
}

// Each spriteFrom temporary keeps its Sprite alive until the base constructor's setters have taken
// it.
MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             tv::Ref* target, tv::SEL_MenuHandler selector)
    : MenuItemSprite(spriteFrom(normal).get(), spriteFrom(selected).get(), spriteFrom(disabled).get(), target,
                     selector) {}

// MenuItemAtlasSprite

tv::RefPtr<MenuItemAtlasSprite> MenuItemAtlasSprite::itemFromNormalSprite(AtlasSprite* normal, AtlasSprite* selected,
                                                                          AtlasSprite* disabled, tv::Ref* target,
                                                                          tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemAtlasSprite>(normal, selected, disabled, target, selector);
}

tv::RefPtr<MenuItemAtlasSprite> MenuItemAtlasSprite::itemFromNormalSprite(AtlasSprite* normal, AtlasSprite* selected,
                                                                          tv::Ref* target,
                                                                          tv::SEL_MenuHandler selector) {
    return tv::make<MenuItemAtlasSprite>(normal, selected, nullptr, target, selector);
}

tv::RefPtr<MenuItemAtlasSprite> MenuItemAtlasSprite::itemFromNormalSprite(AtlasSprite* normal,
                                                                          AtlasSprite* selected) {
    return tv::make<MenuItemAtlasSprite>(normal, selected, nullptr, nullptr, nullptr);
}

MenuItemAtlasSprite::MenuItemAtlasSprite(AtlasSprite* normal, AtlasSprite* selected, AtlasSprite* disabled,
                                         tv::Ref* target, tv::SEL_MenuHandler selector)
    : MenuItemSprite(normal, selected, disabled, target, selector) {
    // Visibility is the item's only means of showing state, since its draw is empty and the
    // manager draws all three.
    show(normalImage_.get(), true);
    show(selectedImage_.get(), false);
    show(disabledImage_.get(), false);
}

void MenuItemAtlasSprite::show(TarvoNode* image, bool on) {
    if (image) image->setVisible(on);
}

void MenuItemAtlasSprite::selected() {
    if (!isEnabled_) return;
    // The base records the selected flag; the visibility switch below does the visible work.
    MenuItemSprite::selected();
    show(normalImage_.get(), false);
    show(selectedImage_.get(), true);
    show(disabledImage_.get(), false);
}

void MenuItemAtlasSprite::unselected() {
    if (!isEnabled_) return;
    MenuItemSprite::unselected();
    show(normalImage_.get(), true);
    show(selectedImage_.get(), false);
    show(disabledImage_.get(), false);
}

void MenuItemAtlasSprite::setIsEnabled(bool enabled) {
    // The base flag is updated first, so later selected and unselected calls see the new state.
    MenuItemSprite::setIsEnabled(enabled);
    if (enabled) {
        show(normalImage_.get(), true);
        show(selectedImage_.get(), false);
        show(disabledImage_.get(), false);
    } else {
        show(normalImage_.get(), false);
        show(selectedImage_.get(), false);
        // This mirrors MenuItemSprite::draw's fallback: the normal image stands in for a missing
        // disabled one.
        show(disabledImage_ ? disabledImage_.get() : normalImage_.get(), true);
    }
}

void MenuItemAtlasSprite::setPosition(tv::Point p) {
    // The images are not children, so moving the item alone would not move them; each transform is
    // copied on to them.
    MenuItemSprite::setPosition(p);
    for (TarvoNode* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (image) image->setPosition(p);
    }
}

void MenuItemAtlasSprite::setRotation(float r) {
    MenuItemSprite::setRotation(r);
    for (TarvoNode* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (image) image->setRotation(r);
    }
}

void MenuItemAtlasSprite::setScale(float s) {
    MenuItemSprite::setScale(s);
    for (TarvoNode* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (image) image->setScale(s);
    }
}

// MenuItemToggle

tv::RefPtr<MenuItemToggle> MenuItemToggle::itemWithTarget(tv::Ref* target, tv::SEL_MenuHandler selector,
                                                          std::initializer_list<MenuItem*> items) {
    return tv::make<MenuItemToggle>(target, selector, items);
}

MenuItemToggle::MenuItemToggle(tv::Ref* target, tv::SEL_MenuHandler selector, std::initializer_list<MenuItem*> items)
    : MenuItem(target, selector) {
    subItems_.reserve(2);
    for (MenuItem* item : items) {
        // A null ends the list: from {a, nullptr, b} only a is kept.
        if (!item) break;
        subItems_.emplace_back(item);
    }
    // selectedIndex_ starts at 0xFFFFFFFF so this first call never matches the early return; with
    // no sub-items it raises the range exception.
    setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(uint32_t index) {
    // Reselecting the shown index does nothing, leaving the child and its position as they are.
    if (index == selectedIndex_) return;
    if (index >= subItems_.size()) raiseRangeException(index, subItems_.size());
    selectedIndex_ = index;
    // The old child is removed by tag before the new one is added, keeping exactly one shown
    // sub-item.
    removeChildByTag(kToggleCurrentItemTag, false);
    MenuItem* item = subItems_[index].get();
    addChild(item, 0, kToggleCurrentItemTag);
    const tv::Size s = item->contentSize();
    setContentSize(s);
    // The toggle takes the sub-item's size and centres it: for 100×40 the child sits at (50, 20),
    // which with its centred anchor covers the toggle exactly.
    item->setPosition({s.width / 2, s.height / 2});
}

MenuItem* MenuItemToggle::selectedItem() const {
    // Guards the case where no index has been set yet.
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::selected() {
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::activate() {
    if (isEnabled_ && !subItems_.empty()) {
        // Steps with wraparound: with three sub-items, index 2 becomes (2 + 1) % 3 = 0. The call
        // below therefore sees the new selection.
        setSelectedIndex((selectedIndex_ + 1) % static_cast<uint32_t>(subItems_.size()));
    }
    // The base checks the enabled flag again, so a disabled toggle neither steps nor calls.
    MenuItem::activate();
}

void MenuItemToggle::setIsEnabled(bool enabled) {
    MenuItem::setIsEnabled(enabled);
    // Sub-items follow the toggle, so label sub-items grey out with it.
    for (auto& item : subItems_) item->setIsEnabled(enabled);
}

void MenuItemToggle::setColor(tvColor3B color) {
    // Stored even when no sub-item has a colour, so color returns the last value set.
    color_ = color;
    for (auto& item : subItems_) {
        if (TarvoNodeRGBA* c = rgba(item.get())) c->setColor(color);
    }
}

void MenuItemToggle::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    for (auto& item : subItems_) {
        if (TarvoNodeRGBA* c = rgba(item.get())) c->setOpacity(opacity);
    }
}
