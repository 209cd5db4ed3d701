#pragma once
// Sprite: a texture node made from an image file (through the texture cache), an image or a
// texture, which can keep named animations and show any of their frames. A frame is simply a
// texture: showing it makes it the node's texture.
//
// Animation: a name, a delay in seconds per frame and a list of textures in display order.
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "TextureNode.h"

class Animation : public tv::Ref, public TarvoAnimation {
public:
    static tv::RefPtr<Animation> create(const std::string& name, float delay);
    // The textures in order; null entries are left out (a frame list holds no empty entries).
    static tv::RefPtr<Animation> createWithTextures(const std::string& name, float delay,
                                                    std::initializer_list<Texture2D*> textures);
    // Each path turned into the texture cache's texture, in order; a file that cannot be loaded
    // adds no frame.
    static tv::RefPtr<Animation> createWithImages(const std::string& name, float delay,
                                                  std::initializer_list<std::string> paths);
    Animation(std::string name, float delay);

    const std::string& name() const override { return name_; }
    void setName(const std::string& name) { name_ = name; }
    float delay() const override { return delay_; }
    void setDelay(float delay) { delay_ = delay; }
    // Textures, held by the animation.
    const std::vector<tv::RefPtr<tv::Ref>>& frames() const override { return frames_; }
    void setFrames(std::vector<tv::RefPtr<tv::Ref>> frames) { frames_ = std::move(frames); }

    // Appends the texture; null adds nothing.
    void addFrameWithTexture(Texture2D* texture);
    // Appends the texture cache's texture for the file; one that cannot be loaded adds nothing.
    void addFrameWithFilename(const std::string& path);

private:
    std::string name_;
    float delay_;
    std::vector<tv::RefPtr<tv::Ref>> frames_;
};

class Sprite : public TextureNode, public TarvoNodeFrames {
public:
    // A file the cache cannot load gives a sprite without a texture (size zero, draws nothing).
    static tv::RefPtr<Sprite> create(const std::string& file);
    static tv::RefPtr<Sprite> createWithTexture(Texture2D* texture);
    // Through the cache under the image's address as the key ("%08X").
    static tv::RefPtr<Sprite> createWithCGImage(Image* image);
    Sprite();
    explicit Sprite(const std::string& file);
    explicit Sprite(Texture2D* texture);
    explicit Sprite(Image* image);
    ~Sprite() override;

    // Stores the animation under its name, replacing one of the same name. It must be an
    // Animation (frames that are textures).
    void addAnimation(TarvoAnimation* animation) override;
    void addAnimation(Animation* animation);
    // nullptr when none is stored under that name.
    TarvoAnimation* animationByName(const std::string& name) override;
    // Shows frame `index` of the named animation. An unknown name fails an assertion; an index
    // outside the frames raises "RangeException".
    void setDisplayFrame(const std::string& animationName, int index) override;
    // The frame must be a texture.
    void setDisplayFrame(tv::Ref* frame) override;
    void setDisplayFrame(Texture2D* texture) { setTexture(texture); }
    tv::RefPtr<tv::Ref> displayFrame() override { return tv::RefPtr<tv::Ref>(texture_.get()); }
    // Identity: the same texture object, not an equal-looking one.
    bool isFrameDisplayed(tv::Ref* frame) const override;

    // Makes room for the animations (done by the first operation that needs them).
    void initAnimationDictionary();

private:
    std::unordered_map<std::string, tv::RefPtr<Animation>> animations_;
};
