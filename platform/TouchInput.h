#pragma once
// Turns raw finger reports (an identity, a phase, a point) into the touch events of one view,
// the way the phone's touch screen does: each finger is one Touch object from its beginning to
// its end, a touch begins only on the view, and every touch that began gets exactly one ended
// or cancelled.
//
// Both back ends feed it: the window's mouse and finger events, and headless scripts.
#include <cstdint>
#include <map>
#include <utility>

#include "View.h"

namespace platform {

class TouchInput {
public:
    // Who a finger is: (device, finger). Callers choose keys that never collide.
    using Key = std::pair<int64_t, int64_t>;

    explicit TouchInput(View* target = nullptr);
    // Drops held touches without delivering anything (shutdown must not call into the engine).
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // The view touches are delivered to. Changing it cancels the touches held on the old one.
    void setTarget(View* view);
    View* target() const { return target_.get(); }

    // Points are window points (origin top-left of the root window). A began outside the view,
    // while the view takes no touches, or (single-touch view) while another touch is down, is
    // ignored together with the rest of that finger's phases. A began for a finger that is still
    // down cancels the stale touch first; moves and ends of unknown fingers are ignored.
    void began(Key key, tv::Point windowPoint);
    void moved(Key key, tv::Point windowPoint);
    void ended(Key key, tv::Point windowPoint);
    void cancel(Key key);
    // Cancels every held touch (focus loss).
    void cancelAll();

    bool isDown(Key key) const { return touches_.count(key) != 0; }
    size_t activeCount() const { return touches_.size(); }

private:
    tv::RefPtr<Event> makeEvent() const;
    void deliver(TouchPhase phase, const tv::RefPtr<Touch>& touch);

    tv::RefPtr<View> target_;
    std::map<Key, tv::RefPtr<Touch>> touches_;
};

// The window point of a point given in a view's own coordinates.
tv::Point convertToWindow(const View* view, tv::Point viewPoint);

}  // namespace platform
