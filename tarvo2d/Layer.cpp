/*
 * Implements the layer family. Layer ties its touch and accelerometer registration to its flags
 * and to onEnter/onExit, so a flag changed while off-stage only takes effect at the next onEnter.
 * ColorLayer keeps a four-corner vertex array and a matching colour array, rewritten by
 * setContentSize and updateColor and drawn as one triangle strip. MultiplexLayer holds a list of
 * layers and shows one of them as its child at a time, or none.
 */
#include "Layer.h"

#include "Director.h"
#include "Exception.h"
#include "GLCache.h"
#include "GLES.h"
#include "TextureNode.h"
#include "TouchDispatcher.h"

namespace {
constexpr const char* kFile = "tarvo2d/Layer";
}

// Layer

tv::RefPtr<Layer> Layer::node() { return tv::make<Layer>(); }

Layer::Layer() {
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::sharedDirector()->winSize());
    setRelativeAnchorPoint(false);
}

void Layer::onEnter() {
    if (isTouchEnabled_) registerWithTouchDispatcher();
    TarvoNode::onEnter();
    if (isAccelerometerEnabled_) platform::Accelerometer::sharedAccelerometer()->setDelegate(this);
}

void Layer::onExit() {
    // The dispatcher's handler may hold the last reference to this layer.
    tv::RefPtr<Layer> self(this);
    if (isTouchEnabled_) TouchDispatcher::sharedDispatcher()->removeDelegate(this);
    if (isAccelerometerEnabled_) platform::Accelerometer::sharedAccelerometer()->setDelegate(nullptr);
    TarvoNode::onExit();
}

void Layer::registerWithTouchDispatcher() { TouchDispatcher::sharedDispatcher()->addStandardDelegate(this, 0); }

void Layer::setIsTouchEnabled(bool on) {
    if (on == isTouchEnabled_) return;
    isTouchEnabled_ = on;
    if (!isRunning()) return;
    if (on) {
        registerWithTouchDispatcher();
    } else {
        // Held for the same reason as in onExit: removing the delegate may release the last
        // reference.
        tv::RefPtr<Layer> self(this);
        TouchDispatcher::sharedDispatcher()->removeDelegate(this);
    }
}

void Layer::setIsAccelerometerEnabled(bool on) {
    if (on == isAccelerometerEnabled_) return;
    isAccelerometerEnabled_ = on;
    if (!isRunning()) return;
    // Disabling sets the shared delegate to null unconditionally, so it also clears a delegate
    // another layer set since.
    platform::Accelerometer::sharedAccelerometer()->setDelegate(on ? this : nullptr);
}

bool Layer::tvTouchBegan(platform::Touch*, platform::Event*) {
    // Reaching this base version fails an assertion; the false return leaves the touch unclaimed.
    TV_ASSERT_SELF_AT(false, kFile, 117, "Layer#tvTouchBegan override me");
    return false;
}

// ColorLayer

tv::RefPtr<ColorLayer> ColorLayer::layerWithColor(tvColor4B color, float width, float height) {
    return tv::make<ColorLayer>(color, width, height);
}

tv::RefPtr<ColorLayer> ColorLayer::layerWithColor(tvColor4B color) { return tv::make<ColorLayer>(color); }

tv::RefPtr<ColorLayer> ColorLayer::node() {
    tv::raise("ColorLayerInit", "Use ColorLayer initWithColor instead");
}

ColorLayer::ColorLayer(tvColor4B color, float width, float height)
    : opacity_(color.a), color_{color.r, color.g, color.b} {
    updateColor();
    setContentSize({width, height});
}

ColorLayer::ColorLayer(tvColor4B color)
    : ColorLayer(color, Director::sharedDirector()->winSize().width, Director::sharedDirector()->winSize().height) {}

void ColorLayer::setContentSize(tv::Size s) {
    // Corners in triangle-strip order: for 100 by 50 the strip runs (0,0), (100,0), (0,50),
    // (100,50), giving two triangles that fill the rectangle.
    const float v[8] = {0, 0, s.width, 0, 0, s.height, s.width, s.height};
    std::copy(v, v + 8, squareVertices_);
    Layer::setContentSize(s);
}

// Each change goes through setContentSize so the vertices follow.
void ColorLayer::changeWidth(float w) { setContentSize({w, contentSize_.height}); }
void ColorLayer::changeHeight(float h) { setContentSize({contentSize_.width, h}); }
void ColorLayer::changeWidth(float w, float h) { setContentSize({w, h}); }

void ColorLayer::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateColor();
}

void ColorLayer::setColor(tvColor3B color) {
    color_ = color;
    updateColor();
}

void ColorLayer::setRGB(uint8_t r, uint8_t g, uint8_t b) { setColor({r, g, b}); }

void ColorLayer::updateColor() {
    // Four corners with four bytes each: every corner gets the same colour with opacity_ as alpha,
    // so the fill is flat.
    for (int i = 0; i < 16; i += 4) {
        squareColors_[i] = color_.r;
        squareColors_[i + 1] = color_.g;
        squareColors_[i + 2] = color_.b;
        squareColors_[i + 3] = opacity_;
    }
}

void ColorLayer::draw() {
    tv::glcache::clientStates(true, true, false);
    tv::glcache::texture2D(false);
    // Opaque colours replace what is below as the default function does.
    tv::glcache::blendFunc(opacity_ != 255 ? kBlendFuncStraightAlpha : kBlendFuncDefault);
    tv::glcache::loadMatrix();
    glVertexPointer(2, GL_FLOAT, 0, squareVertices_);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, squareColors_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Drawing with a colour array leaves the current colour undefined.
    tv::glcache::colorUnknown();
    tv::glcache::drawDone();
}

// MultiplexLayer

tv::RefPtr<MultiplexLayer> MultiplexLayer::layerWithLayers(std::initializer_list<Layer*> layers) {
    return tv::make<MultiplexLayer>(layers);
}

MultiplexLayer::MultiplexLayer(std::initializer_list<Layer*> layers) {
    layers_.reserve(5);
    for (Layer* l : layers) {
        if (!l) break;
        layers_.emplace_back(l);
    }
    // No layer at all fails the node's own check for a missing child.
    addChild(layers_.empty() ? nullptr : layers_[0].get());
}

void MultiplexLayer::switchTo(unsigned n) {
    TV_ASSERT_SELF_AT(n < layers_.size(), kFile, 303, "Invalid index in MultiplexLayer switchTo message");
    // Cleanup is requested, yet layers_ still holds a reference, so the layer survives for a later
    // switch back.
    removeChild(layers_[enabledLayer_].get(), true);
    show(n);
}

void MultiplexLayer::switchToAndReleaseMe(unsigned n) {
    TV_ASSERT_SELF_AT(n < layers_.size(), kFile, 314, "Invalid index in MultiplexLayer switchTo message");
    removeChild(layers_[enabledLayer_].get(), true);
    // Dropping the stored reference frees the layer if the multiplex held the last one.
    layers_[enabledLayer_] = nullptr;
    show(n);
}

// A place given up by switchToAndReleaseMe has no layer to show: the multiplex then shows
// nothing until it is switched to a layer it still holds.
void MultiplexLayer::show(unsigned n) {
    enabledLayer_ = n;
    // An empty place adds nothing, but enabledLayer_ still moves to n.
    if (Layer* l = layers_[n].get()) addChild(l);
}
