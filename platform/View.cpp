/*
 * Touches keep window points and convert them on request through a view's parent chain. Views own
 * their children through reference pointers, and each child points back to its parent with a raw
 * pointer.
 */
#include "View.h"

#include <algorithm>

namespace platform {

tv::Point Touch::locationInView(const View* v) const {
    return v ? v->convertFromWindow(location_) : location_;
}

tv::Point Touch::previousLocationInView(const View* v) const {
    return v ? v->convertFromWindow(previous_) : previous_;
}

void Touch::moveTo(tv::Point windowPoint, double time) {
    // The first move of a fresh Began touch has no earlier point, so previous starts equal to the
    // location and the first step is zero.
    previous_ = (timestamp_ == 0 && phase_ == TouchPhase::Began) ? windowPoint : location_;
    location_ = windowPoint;
    timestamp_ = time;
}

View::~View() {
    // Clears the children's raw parent pointers, which would otherwise outlive this view.
    for (auto& v : subviews_) v->superview_ = nullptr;
}

void View::setFrame(tv::Rect f) {
    frame_ = f;
    layoutSubviews();
}

void View::addSubview(View* v) {
    if (!v || v == this) return;
    tv::RefPtr<View> keep(v);
    if (v->superview_) v->removeFromSuperview();
    v->superview_ = this;
    subviews_.push_back(keep);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Keeps this view alive while the parent's list drops its reference.
    tv::RefPtr<View> keep(this);
    superview_ = nullptr;
    auto& list = parent->subviews_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; }),
               list.end());
}

tv::Point View::convertFromWindow(tv::Point p) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->superview_) p = p - v->frame_.origin;
    }
    return p;
}

}  // namespace platform
