#pragma once
// Layers: the nodes a screen's content lives in. A layer covers the window from its lower-left
// corner and can take touches (as a standard delegate of the touch dispatcher, at priority 0)
// and tilt readings (as the shared accelerometer's delegate), each switched on by a flag and
// active exactly while the layer is in the running scene.
//
// ColorLayer fills its rectangle with one colour; MultiplexLayer shows one of several layers.
#include <initializer_list>
#include <vector>

#include "Accelerometer.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"
#include "TouchDelegateProtocol.h"

class Layer : public TarvoNode,
              public StandardTouchDelegate,
              public TargetedTouchDelegate,
              public platform::AccelerometerDelegate {
public:
    static tv::RefPtr<Layer> node();
    Layer();
    // Draws nothing itself; a subclass that calls GL in its draw says false.
    bool drawsThroughGLCache() const override { return true; }

    bool isTouchEnabled() const { return isTouchEnabled_; }
    // While running, registers or unregisters at once; otherwise onEnter/onExit do it.
    void setIsTouchEnabled(bool on);
    bool isAccelerometerEnabled() const { return isAccelerometerEnabled_; }
    void setIsAccelerometerEnabled(bool on);

    // Registers before the children enter; becomes the accelerometer's delegate after.
    void onEnter() override;
    // Unregisters and gives up the accelerometer before the children leave.
    void onExit() override;

    // A standard delegate at priority 0; menus register as targeted delegates instead.
    virtual void registerWithTouchDispatcher();

    // Only layers that register as targeted delegates take single touches; they override this.
    bool tvTouchBegan(platform::Touch* touch, platform::Event* event) override;

protected:
    bool isTouchEnabled_ = false;
    bool isAccelerometerEnabled_ = false;
};

class ColorLayer : public Layer, public TarvoNodeRGBA {
public:
    static tv::RefPtr<ColorLayer> layerWithColor(tvColor4B color, float width, float height);
    // Covers the window.
    static tv::RefPtr<ColorLayer> layerWithColor(tvColor4B color);
    // A colour layer needs its colour: raises "ColorLayerInit".
    static tv::RefPtr<ColorLayer> node();
    ColorLayer(tvColor4B color, float width, float height);
    explicit ColorLayer(tvColor4B color);

    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B color) override;
    void setRGB(uint8_t r, uint8_t g, uint8_t b);

    void setContentSize(tv::Size size) override;
    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidth(float w, float h);

    void draw() override;

    // Corners (0, 0), (w, 0), (0, h), (w, h) as x, y pairs, and their colours r, g, b, a.
    const float* squareVertices() const { return squareVertices_; }
    const uint8_t* squareColors() const { return squareColors_; }

protected:
    void updateColor();

    uint8_t opacity_ = 0;
    tvColor3B color_;
    float squareVertices_[8] = {};
    uint8_t squareColors_[16] = {};
};

class MultiplexLayer : public Layer {
public:
    // The layers in order (a null ends the list); the first one is shown.
    static tv::RefPtr<MultiplexLayer> layerWithLayers(std::initializer_list<Layer*> layers);
    explicit MultiplexLayer(std::initializer_list<Layer*> layers);

    // Shows layer n instead of the shown one, which is removed with clean-up but kept.
    void switchTo(unsigned n);
    // The same, and gives the shown layer up: its place is left empty.
    void switchToAndReleaseMe(unsigned n);

    unsigned enabledLayer() const { return enabledLayer_; }
    // An empty place is a layer given up by switchToAndReleaseMe.
    const std::vector<tv::RefPtr<Layer>>& layers() const { return layers_; }

private:
    void show(unsigned n);

    unsigned enabledLayer_ = 0;
    std::vector<tv::RefPtr<Layer>> layers_;
};
