/*
 * Keeps the handler list sorted by ascending priority and walks it once per touch event.
 * addHandler both rejects a second handler for a delegate and picks the insertion point, and
 * setPriority reuses it after taking the handler out. Each dispatch asks the handlers of a copy of
 * the list, on a working copy of the touches that swallowing targeted handlers shrink. It stops
 * early on a standard handler's true or an emptied set.
 */
#include "TouchDispatcher.h"

#include "Exception.h"

TouchDispatcher* TouchDispatcher::sharedDispatcher() {
    // Static initialisation is thread-safe, which is all the locking the singleton needs.
    static TouchDispatcher* const instance = new TouchDispatcher();
    return instance;
}

TouchDispatcher::TouchDispatcher() { touchHandlers_.reserve(8); }

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int32_t priority) {
    addHandler(StandardTouchHandler::create(delegate, priority));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int32_t priority, bool swallowsTouches) {
    addHandler(TargetedTouchHandler::create(delegate, priority, swallowsTouches));
}

void TouchDispatcher::addHandler(TouchHandler* handler) {
    // index counts the handlers of strictly lower priority, so the new one goes before its equals:
    // priorities -5, 0, 0, 3 and a new 0 give index 1. The duplicate check covers the whole list
    // before anything is inserted.
    size_t index = 0;
    for (const auto& h : touchHandlers_) {
        if (h->priority() < handler->priority()) ++index;
        if (h->delegate() == handler->delegate())
            tv::raise(tv::kInvalidArgument, "Delegate already added to touch dispatcher.");
    }
    touchHandlers_.insert(touchHandlers_.begin() + static_cast<std::ptrdiff_t>(index), tv::RefPtr<TouchHandler>(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    for (auto it = touchHandlers_.begin(); it != touchHandlers_.end(); ++it) {
        if ((*it)->delegate() == delegate) {
            // Erasing may free the delegate (the handler held it); nothing here touches it after.
            touchHandlers_.erase(it);
            return;
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    // The member is emptied before the old handlers are released, so a delegate freed here that
    // calls back into the dispatcher sees an empty list.
    auto old = std::move(touchHandlers_);
    touchHandlers_.clear();
    touchHandlers_.reserve(8);
    old.clear();
}

void TouchDispatcher::setPriority(int32_t priority, TouchDelegate* delegate) {
    if (!delegate) tv::raise(tv::kInvalidArgument, "Got nil touch delegate");
    auto it = touchHandlers_.begin();
    while (it != touchHandlers_.end() && (*it)->delegate() != delegate) ++it;
    if (it == touchHandlers_.end()) tv::raise(tv::kInvalidArgument, "Touch delegate not found");
    // An equal priority returns early, because re-adding would move the handler in front of its
    // equals.
    if ((*it)->priority() == priority) return;
    tv::RefPtr<TouchHandler> handler = *it;
    handler->setPriority(priority);
    // The handler is erased before it is re-added so that addHandler's duplicate check passes. The
    // local reference keeps the handler, claims and all, alive in between.
    touchHandlers_.erase(it);
    addHandler(handler);
}

void TouchDispatcher::touchesBegan(const platform::TouchSet& touches, platform::Event* event) {
    dispatch(touches, event, Phase::Began);
}
void TouchDispatcher::touchesMoved(const platform::TouchSet& touches, platform::Event* event) {
    dispatch(touches, event, Phase::Moved);
}
void TouchDispatcher::touchesEnded(const platform::TouchSet& touches, platform::Event* event) {
    dispatch(touches, event, Phase::Ended);
}
void TouchDispatcher::touchesCancelled(const platform::TouchSet& touches, platform::Event* event) {
    dispatch(touches, event, Phase::Cancelled);
}

void TouchDispatcher::dispatch(const platform::TouchSet& touches, platform::Event* event, Phase phase) {
    // The event is dropped, not held for later.
    if (!dispatchEvents_) return;
    // Delegates may add, remove or re-prioritise handlers from inside their call-backs: this
    // dispatch asks the handlers of the copy, each kept alive by it.
    const std::vector<tv::RefPtr<TouchHandler>> handlers = touchHandlers_;
    platform::TouchSet working = touches;
    for (const auto& h : handlers) {
        bool handled = false;
        switch (phase) {
            case Phase::Began: handled = h->tvTouchesBegan(working, event); break;
            case Phase::Moved: handled = h->tvTouchesMoved(working, event); break;
            case Phase::Ended: handled = h->tvTouchesEnded(working, event); break;
            case Phase::Cancelled: handled = h->tvTouchesCancelled(working, event); break;
        }
        // An empty working set means swallowing handlers took every touch, so later handlers would
        // have nothing to see.
        if (handled || working.empty()) break;
    }
}
