#pragma once
// Capabilities a node may offer, so that actions, menus and batch nodes can use them without
// knowing the node's class. Pure interfaces without data: a node class adopts one by deriving
// from it next to its node base, and users find it with dynamic_cast.
#include <cstdint>
#include <string>
#include <vector>

#include "Ref.h"
#include "Types.h"

class Texture2D;

// The texture a node draws and the blend function it draws it with.
class TarvoNodeTexture {
public:
    virtual ~TarvoNodeTexture() = default;
    virtual Texture2D* texture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
    virtual tvBlendFunc blendFunc() const = 0;
    virtual void setBlendFunc(tvBlendFunc blendFunc) = 0;
};

// A node that shows a string.
class TarvoNodeLabel {
public:
    virtual ~TarvoNodeLabel() = default;
    virtual void setString(const std::string& string) = 0;
};

// Colour and opacity.
class TarvoNodeRGBA {
public:
    virtual ~TarvoNodeRGBA() = default;
    virtual tvColor3B color() const = 0;
    virtual void setColor(tvColor3B color) = 0;
    virtual uint8_t opacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
};

// A named run of frames shown `delay` seconds each. A frame is whatever the node that shows it
// takes as one: a texture for a sprite, a texture rectangle (a frame object) for an atlas sprite.
// Objects adopting it are reference-counted (they derive from tv::Ref), so actions can hold them.
class TarvoAnimation {
public:
    virtual ~TarvoAnimation() = default;
    virtual const std::string& name() const = 0;
    virtual float delay() const = 0;
    // In display order.
    virtual const std::vector<tv::RefPtr<tv::Ref>>& frames() const = 0;
};

// Animations and display frames.
class TarvoNodeFrames {
public:
    virtual ~TarvoNodeFrames() = default;
    // Shows the frame; the node decides what a frame of its kind means.
    virtual void setDisplayFrame(tv::Ref* frame) = 0;
    // Shows frame `index` of the animation stored under that name.
    virtual void setDisplayFrame(const std::string& animationName, int index) = 0;
    // Whether the frame is the one shown now.
    virtual bool isFrameDisplayed(tv::Ref* frame) const = 0;
    // The frame shown now (possibly a new object describing it).
    virtual tv::RefPtr<tv::Ref> displayFrame() = 0;
    // Stores the animation under its name, replacing one of the same name.
    virtual void addAnimation(TarvoAnimation* animation) = 0;
    // The animation stored under that name, or nullptr.
    virtual TarvoAnimation* animationByName(const std::string& name) = 0;
};
