#pragma once
// What the screens share: pictures placed by their centre, one-item image buttons, the click,
// the music of a screen, the touch point in engine coordinates and the own clock.
#include <string>

#include "Clock.h"
#include "Director.h"
#include "Menu.h"
#include "MenuItem.h"
#include "Scene.h"
#include "SingletonSoundManager.h"
#include "SoundManager.h"
#include "Sprite.h"

namespace scene_common {

// A sprite of the image, centred at pos, added to parent with the z order.
inline Sprite* addPicture(TarvoNode* parent, const std::string& file, tv::Point pos, int z = 0) {
    tv::RefPtr<Sprite> sprite = Sprite::create(file);
    sprite->setPosition(pos);
    parent->addChild(sprite.get(), z);
    return sprite.get();
}

// A full-screen picture, drawn one texel to one pixel, at z 0. It is sampled nearest: the view's
// projection puts pixel centres a hair off the texel centres, and linear sampling would blend
// neighbouring texels, smearing the picture's pre-dithered 565 pattern back into bands. A picture
// that could not be loaded leaves an empty sprite.
inline Sprite* addBackground(TarvoNode* parent, const std::string& file) {
    Sprite* sprite = addPicture(parent, file, {160, 240});
    if (Texture2D* texture = sprite->texture()) texture->setAliasTexParameters();
    return sprite;
}

// A one-item menu of a MenuItemImage calling target's selector, the item centred at pos. Not
// added anywhere.
inline tv::RefPtr<Menu> makeButton(const std::string& normal, const std::string& selected, tv::Ref* target,
                                   tv::SEL_MenuHandler selector, tv::Point pos) {
    tv::RefPtr<MenuItemImage> item = MenuItemImage::itemFromNormalImage(normal, selected, target, selector);
    tv::RefPtr<Menu> menu = Menu::menuWithItems({item.get()});
    menu->setPosition(pos);
    return menu;
}

inline constexpr int kButtonZ = 10;

inline void playClick() { SoundManager::sharedSoundManager()->playSystemSound("SOUND_Click", "wav"); }

// The track of key, repeated until stopped.
inline void playMusic(const std::string& key) {
    SingletonSoundManager::sharedSoundManager()->playMusicWithKey(key, static_cast<uint32_t>(-1));
}
inline void stopMusic() { SingletonSoundManager::sharedSoundManager()->stopPlayingMusic(); }

// The touch's location in its view, in engine coordinates (origin lower-left).
inline tv::Point touchPoint(const platform::Touch* touch) {
    return Director::sharedDirector()->convertCoordinate(touch->locationInView(touch->view()));
}

// Replaces the running scene directly, without a transition.
inline void go(const tv::RefPtr<Scene>& scene) {
    if (scene) Director::sharedDirector()->replaceScene(scene.get());
}

// A new Scene with the layer as its child; nothing without a layer.
template <class L>
tv::RefPtr<Scene> wrap(const tv::RefPtr<L>& layer) {
    if (!layer) return nullptr;
    tv::RefPtr<Scene> scene = Scene::node();
    scene->addChild(layer.get());
    return scene;
}

// A screen's own clock: the seconds since the previous call, read once from the media clock
// (the first call gives 0).
inline float ownClockStep(double& startTime) {
    const double now = platform::mediaTime();
    if (!(startTime > 0)) startTime = now;
    const double elapsed = now - startTime;
    startTime = now;
    return static_cast<float>(elapsed);
}

}  // namespace scene_common
