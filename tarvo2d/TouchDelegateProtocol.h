#pragma once
// The two ways a node can take touches from the touch dispatcher.
//
// A standard delegate is handed whole sets of touches and may stop the dispatch by answering
// true. A targeted delegate is asked about each touch as it begins; a touch it accepts is its
// own from then on, and only that touch's later phases reach it, one touch at a time.
//
// Every method but tvTouchBegan is optional: the defaults stand for "not implemented" (a
// standard default answers false, so the dispatch goes on; a targeted default does nothing).
#include "View.h"

// The common root of both kinds, so one object that is both (a layer) has one identity for
// the dispatcher's "one handler per delegate" rule.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
};

class StandardTouchDelegate : public virtual TouchDelegate {
public:
    // true = handled: no later handler is asked about this event.
    virtual bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event);
    virtual bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event);
    virtual bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event);
    virtual bool tvTouchesCancelled(const platform::TouchSet& touches, platform::Event* event);
};

class TargetedTouchDelegate : public virtual TouchDelegate {
public:
    // true claims the touch: its moved, ended and cancelled phases then come here.
    virtual bool tvTouchBegan(platform::Touch* touch, platform::Event* event) = 0;
    virtual void tvTouchMoved(platform::Touch* touch, platform::Event* event);
    virtual void tvTouchEnded(platform::Touch* touch, platform::Event* event);
    virtual void tvTouchCancelled(platform::Touch* touch, platform::Event* event);
};
