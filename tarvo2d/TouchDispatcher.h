#pragma once
// Receives every touch event from the OpenGL view and offers it to its handlers.
#include "EAGLView.h"

class TouchDispatcher : public EAGLTouchDelegate {
public:
    static TouchDispatcher* sharedDispatcher();

    bool dispatchEvents() const { return dispatchEvents_; }
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    void removeAllDelegates() {}

    void touchesBegan(const platform::TouchSet&, platform::Event*) override {}
    void touchesMoved(const platform::TouchSet&, platform::Event*) override {}
    void touchesEnded(const platform::TouchSet&, platform::Event*) override {}
    void touchesCancelled(const platform::TouchSet&, platform::Event*) override {}

private:
    bool dispatchEvents_ = true;
};
