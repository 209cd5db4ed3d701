/*
 * Animations collect textures as frames, given directly or loaded through the texture cache by
 * path, and skip any that come out null. Sprites take their texture at construction from the
 * cache, from a texture or from an image. They keep animations in a map keyed by name. A frame is
 * shown by making its texture the node's texture through setTexture. Showing a frame by name and
 * index checks both before the texture changes.
 */
#include "Sprite.h"

#include "Exception.h"
#include "TextureMgr.h"

namespace {
constexpr const char* kFile = "tarvo2d/Sprite";
}  // namespace

// Animation

tv::RefPtr<Animation> Animation::create(const std::string& name, float delay) {
    return tv::RefPtr<Animation>(new Animation(name, delay));
}

tv::RefPtr<Animation> Animation::createWithTextures(const std::string& name, float delay,
                                                    std::initializer_list<Texture2D*> textures) {
    auto a = create(name, delay);
    for (Texture2D* t : textures) a->addFrameWithTexture(t);
    return a;
}

tv::RefPtr<Animation> Animation::createWithImages(const std::string& name, float delay,
                                                  std::initializer_list<std::string> paths) {
    auto a = create(name, delay);
    for (const std::string& p : paths) a->addFrameWithFilename(p);
    return a;
}

Animation::Animation(std::string name, float delay) : name_(std::move(name)), delay_(delay) {}

void Animation::addFrameWithTexture(Texture2D* texture) {
    if (texture) frames_.emplace_back(texture);
}

void Animation::addFrameWithFilename(const std::string& path) {
    // The local RefPtr holds the cache's texture while addFrameWithTexture stores it in frames_. A
    // failed load gives null, which adds no frame.
    tv::RefPtr<Texture2D> texture = TextureMgr::sharedTextureMgr()->addImage(path);
    addFrameWithTexture(texture.get());
}

// Sprite

tv::RefPtr<Sprite> Sprite::create(const std::string& file) { return tv::RefPtr<Sprite>(new Sprite(file)); }

tv::RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) { return tv::RefPtr<Sprite>(new Sprite(texture)); }

tv::RefPtr<Sprite> Sprite::createWithCGImage(Image* image) { return tv::RefPtr<Sprite>(new Sprite(image)); }

Sprite::Sprite() = default;

Sprite::Sprite(const std::string& file) { setTexture(TextureMgr::sharedTextureMgr()->addImage(file).get()); }

Sprite::Sprite(Texture2D* texture) { setTexture(texture); }

Sprite::Sprite(Image* image) { setTexture(TextureMgr::sharedTextureMgr()->addCGImage(image).get()); }

Sprite::~Sprite() {
    // The animations go before the texture node lets go of its texture.
    animations_.clear();
}

void Sprite::initAnimationDictionary() {
    // After the first call the map already has at least two buckets, so later calls reserve
    // nothing and never rehash.
    if (animations_.bucket_count() < 2) animations_.reserve(2);
}

void Sprite::addAnimation(TarvoAnimation* animation) {
    // dynamic_cast gives null for any other kind of TarvoAnimation, and the assertion then refuses
    // it. A null argument fails the same way.
    auto* a = dynamic_cast<Animation*>(animation);
    TV_ASSERT_SELF_AT(a != nullptr, kFile, 122, "Sprite only takes Animations");
    addAnimation(a);
}

void Sprite::addAnimation(Animation* animation) {
    TV_ASSERT_SELF_AT(animation != nullptr, kFile, 122, "Sprite only takes Animations");
    initAnimationDictionary();
    // operator[] overwrites an entry of the same name, so the map drops its hold on the animation
    // it replaces.
    animations_[animation->name()] = animation;
}

TarvoAnimation* Sprite::animationByName(const std::string& name) {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void Sprite::setDisplayFrame(const std::string& animationName, int index) {
    initAnimationDictionary();
    auto it = animations_.find(animationName);
    TV_ASSERT_SELF_AT(it != animations_.end(), kFile, 160, "Sprite#setDisplayFrame. Invalid frame");
    const auto& frames = it->second->frames();
    // Example: with 3 frames, indices 0 to 2 are shown; -1 or 3 go to raiseRangeException with the
    // count 3.
    if (index < 0 || static_cast<size_t>(index) >= frames.size()) {
        raiseRangeException(index, frames.size());
    }
    setDisplayFrame(frames[static_cast<size_t>(index)].get());
}

void Sprite::setDisplayFrame(tv::Ref* frame) {
    // A null frame passes the assertion and clears the sprite's texture. A Ref that is not a
    // texture fails it.
    auto* texture = dynamic_cast<Texture2D*>(frame);
    TV_ASSERT_SELF_AT(texture != nullptr || frame == nullptr, kFile, 166, "Sprite#setDisplayFrame. Invalid frame");
    setTexture(texture);
}

// A null frame is never reported as displayed, even when the sprite has no texture.
bool Sprite::isFrameDisplayed(tv::Ref* frame) const { return frame && frame == texture_.get(); }
