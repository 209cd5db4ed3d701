/*
 * Turns keyed finger reports into touches delivered to one target view. Each finger's Touch lives
 * in touches_ from began until ended or cancel, and each phase passes through deliver, which
 * builds an Event and calls the matching hook on the touch's own view. Entries are removed before
 * ended and cancelled touches are delivered. The event therefore lists the remaining touches, with
 * the finishing one added back at the end.
 */
#include "TouchInput.h"

#include "Clock.h"

namespace platform {

// Adds the frame origin of each view that has a parent, leaving out the root window's own origin.
// For example, (5,5) in a view at (10,20) inside a child at (3,3) of the window gives (18,28).
tv::Point convertToWindow(const View* view, tv::Point p) {
    for (const View* v = view; v && v->superview(); v = v->superview()) p = p + v->frame().origin;
    return p;
}

TouchInput::TouchInput(View* target) : target_(target) {}

TouchInput::~TouchInput() = default;

void TouchInput::setTarget(View* view) {
    // Setting the same view again keeps its touches.
    if (view == target_.get()) return;
    // Runs before the switch, so the cancellations reach the touches' own view, which is the old
    // target.
    cancelAll();
    target_ = view;
}

void TouchInput::began(Key key, tv::Point windowPoint) {
    if (isDown(key)) cancel(key);
    if (!target_ || !target_->isUserInteractionEnabled()) return;
    if (!target_->isMultipleTouchEnabled() && !touches_.empty()) return;
    tv::Point p = target_->convertFromWindow(windowPoint);
    tv::Size size = target_->bounds().size;
    // Right and bottom edges are exclusive: on a view 320 wide, x = 320 is refused.
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height) return;

    auto touch = tv::make<Touch>();
    touch->setView(target_.get());
    touch->setPhase(TouchPhase::Began);
    touch->moveTo(windowPoint, mediaTime());
    touches_[key] = touch;
    deliver(TouchPhase::Began, touch);
}

void TouchInput::moved(Key key, tv::Point windowPoint) {
    auto it = touches_.find(key);
    if (it == touches_.end()) return;
    tv::RefPtr<Touch> touch = it->second;
    // A report at the same point delivers nothing, so a Moved always has a non-zero step.
    if (touch->windowLocation() == windowPoint) return;
    touch->setPhase(TouchPhase::Moved);
    touch->moveTo(windowPoint, mediaTime());
    deliver(TouchPhase::Moved, touch);
}

void TouchInput::ended(Key key, tv::Point windowPoint) {
    auto it = touches_.find(key);
    if (it == touches_.end()) return;
    tv::RefPtr<Touch> touch = it->second;
    touches_.erase(it);  // before delivery: a handler may start new input
    touch->setPhase(TouchPhase::Ended);
    touch->moveTo(windowPoint, mediaTime());
    deliver(TouchPhase::Ended, touch);
}

void TouchInput::cancel(Key key) {
    auto it = touches_.find(key);
    if (it == touches_.end()) return;
    tv::RefPtr<Touch> touch = it->second;
    touches_.erase(it);
    touch->setPhase(TouchPhase::Cancelled);
    // Moving to the current point makes the previous location equal to it.
    touch->moveTo(touch->windowLocation(), mediaTime());
    deliver(TouchPhase::Cancelled, touch);
}

void TouchInput::cancelAll() {
    while (!touches_.empty()) cancel(touches_.begin()->first);
}

tv::RefPtr<Event> TouchInput::makeEvent() const {
    auto event = tv::make<Event>();
    event->timestamp = mediaTime();
    // The map orders keys by device, then finger, so touches appear in that order.
    for (const auto& [key, touch] : touches_) event->allTouches.push_back(touch);
    return event;
}

void TouchInput::deliver(TouchPhase phase, const tv::RefPtr<Touch>& touch) {
    // Falls back to the current target only for a touch that has no view.
    tv::RefPtr<View> view = touch->view() ? touch->view() : target_.get();
    if (!view) return;
    tv::RefPtr<Event> event = makeEvent();
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) event->allTouches.push_back(touch);
    const TouchSet set{touch};
    switch (phase) {
        case TouchPhase::Began: view->touchesBegan(set, event.get()); break;
        case TouchPhase::Moved: view->touchesMoved(set, event.get()); break;
        case TouchPhase::Ended: view->touchesEnded(set, event.get()); break;
        case TouchPhase::Cancelled: view->touchesCancelled(set, event.get()); break;
        // Stationary is never produced here; it delivers nothing.
        case TouchPhase::Stationary: break;
    }
}

}  // namespace platform
