#pragma once
// Views and windows: a rectangle in points with a parent, children, the two touch switches and
// the touch hooks. The window is the root view; the OpenGL view is a child of it.
#include <vector>

#include "Ref.h"
#include "Types.h"

namespace platform {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse button) on the screen, alive from its beginning to its end.
class Touch : public tv::Ref {
public:
    // Location in the given view's coordinates: points, origin at the view's top-left.
    tv::Point locationInView(const View* v) const;
    tv::Point previousLocationInView(const View* v) const;
    View* view() const { return view_; }
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }

    // Set by the input layer.
    void setView(View* v) { view_ = v; }
    void setPhase(TouchPhase p) { phase_ = p; }
    void moveTo(tv::Point windowPoint, double time);
    void setTapCount(int n) { tapCount_ = n; }
    tv::Point windowLocation() const { return location_; }

private:
    View* view_ = nullptr;
    TouchPhase phase_ = TouchPhase::Began;
    tv::Point location_;  // in window points
    tv::Point previous_;
    double timestamp_ = 0;
    int tapCount_ = 1;
};

using TouchSet = std::vector<tv::RefPtr<Touch>>;

class Event : public tv::Ref {
public:
    double timestamp = 0;
    TouchSet allTouches;
};

class View : public tv::Ref {
public:
    explicit View(tv::Rect frame = tv::RectZero) : frame_(frame) {}
    ~View() override;

    tv::Rect frame() const { return frame_; }
    virtual void setFrame(tv::Rect f);
    tv::Rect bounds() const { return {tv::PointZero, frame_.size}; }

    View* superview() const { return superview_; }
    const std::vector<tv::RefPtr<View>>& subviews() const { return subviews_; }
    virtual void addSubview(View* v);
    virtual void removeFromSuperview();

    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool on) { userInteraction_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool on) { multipleTouch_ = on; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool on) { opaque_ = on; }

    virtual void layoutSubviews() {}

    virtual void touchesBegan(const TouchSet&, Event*) {}
    virtual void touchesMoved(const TouchSet&, Event*) {}
    virtual void touchesEnded(const TouchSet&, Event*) {}
    virtual void touchesCancelled(const TouchSet&, Event*) {}

    // The point of this view at a window point (both origin top-left).
    tv::Point convertFromWindow(tv::Point p) const;

    // The OpenGL drawable behind the view: whether the contents survive a present, and the
    // colour format of the renderbuffer storage it gives ("RGB565" or "RGBA8").
    struct DrawableProperties {
        bool retainedBacking = false;
        const char* colorFormat = "RGBA8";
    };
    void setDrawableProperties(DrawableProperties p) { drawable_ = p; }
    const DrawableProperties& drawableProperties() const { return drawable_; }

private:
    tv::Rect frame_;
    View* superview_ = nullptr;
    std::vector<tv::RefPtr<View>> subviews_;
    bool userInteraction_ = true;
    bool multipleTouch_ = false;
    bool opaque_ = false;
    DrawableProperties drawable_;
};

class Window : public View {
public:
    explicit Window(tv::Rect frame) : View(frame) {}
    void makeKeyAndVisible() { visible_ = true; }
    bool isVisible() const { return visible_; }

private:
    bool visible_ = false;
};

inline constexpr const char* kColorFormatRGB565 = "RGB565";
inline constexpr const char* kColorFormatRGBA8 = "RGBA8";

}  // namespace platform
