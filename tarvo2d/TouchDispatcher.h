#pragma once
// Receives every touch event of the OpenGL view and offers it to the registered handlers in
// ascending priority (among equals, the one added last first). Layers register as standard
// delegates at 0, menus as swallowing targeted delegates at -2147483647, so menus see every
// touch first. Dispatch stops when a standard delegate answers true or no touch is left.
#include <cstdint>
#include <vector>

#include "EAGLView.h"
#include "TouchHandler.h"

namespace tv {
// The name of the exceptions raised for a wrong argument.
inline constexpr const char* kInvalidArgument = "InvalidArgument";
}  // namespace tv

class TouchDispatcher : public EAGLTouchDelegate {
public:
    // Made on first request; never freed.
    static TouchDispatcher* sharedDispatcher();

    // While false, every incoming event is dropped (transitions switch it off).
    bool dispatchEvents() const { return dispatchEvents_; }
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }

    void addStandardDelegate(StandardTouchDelegate* delegate, int32_t priority);
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int32_t priority, bool swallowsTouches);
    // Raises "Delegate already added to touch dispatcher." when the delegate has a handler.
    void addHandler(TouchHandler* handler);
    // nullptr or an unknown delegate does nothing.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves the delegate's handler (claims and all) before the handlers of its new priority.
    void setPriority(int32_t priority, TouchDelegate* delegate);

    // The handlers in the order they are asked.
    const std::vector<tv::RefPtr<TouchHandler>>& touchHandlers() const { return touchHandlers_; }

    void touchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    void touchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    void touchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    void touchesCancelled(const platform::TouchSet& touches, platform::Event* event) override;

private:
    TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(const platform::TouchSet& touches, platform::Event* event, Phase phase);

    std::vector<tv::RefPtr<TouchHandler>> touchHandlers_;
    bool dispatchEvents_ = true;
};
