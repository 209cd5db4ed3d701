#pragma once
// The touch dispatcher's record of one delegate: the delegate (kept alive while registered),
// its priority and, for targeted delegates, the touches it has claimed.
#include <cstdint>

#include "Ref.h"
#include "TouchDelegateProtocol.h"

class TouchHandler : public tv::Ref {
public:
    static tv::RefPtr<TouchHandler> create(TouchDelegate* delegate, int32_t priority);
    TouchHandler(TouchDelegate* delegate, int32_t priority);

    TouchDelegate* delegate() const { return delegate_; }
    int32_t priority() const { return priority_; }
    void setPriority(int32_t p) { priority_ = p; }

    // One phase of one dispatch. The set is the dispatch's working set: a swallowing handler
    // takes the touches it owns out of it. true stops the dispatch.
    virtual bool tvTouchesBegan(platform::TouchSet& touches, platform::Event* event);
    virtual bool tvTouchesMoved(platform::TouchSet& touches, platform::Event* event);
    virtual bool tvTouchesEnded(platform::TouchSet& touches, platform::Event* event);
    virtual bool tvTouchesCancelled(platform::TouchSet& touches, platform::Event* event);

private:
    void setDelegate(TouchDelegate* delegate);

    TouchDelegate* delegate_ = nullptr;
    // The reference that keeps a counted delegate alive while it is registered.
    tv::RefPtr<tv::Ref> retained_;
    int32_t priority_ = 0;
};

class StandardTouchHandler : public TouchHandler {
public:
    static tv::RefPtr<StandardTouchHandler> create(TouchDelegate* delegate, int32_t priority);
    using TouchHandler::TouchHandler;

    bool tvTouchesBegan(platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesEnded(platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesCancelled(platform::TouchSet& touches, platform::Event* event) override;

private:
    StandardTouchDelegate* standard() const;
};

class TargetedTouchHandler : public TouchHandler {
public:
    static tv::RefPtr<TargetedTouchHandler> create(TargetedTouchDelegate* delegate, int32_t priority,
                                                   bool swallowsTouches);
    TargetedTouchHandler(TargetedTouchDelegate* delegate, int32_t priority, bool swallowsTouches);

    bool swallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool on) { swallowsTouches_ = on; }
    // Touches claimed at began whose ended or cancelled phase has not been passed yet.
    const platform::TouchSet& claimedTouches() const { return claimedTouches_; }

    bool tvTouchesBegan(platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesEnded(platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesCancelled(platform::TouchSet& touches, platform::Event* event) override;

    enum class Phase { Moved, Ended, Cancelled };
    // The shared step of the moved, ended and cancelled phases.
    void updateKnownTouches(platform::TouchSet& touches, platform::Event* event, Phase phase, bool unclaim);

private:
    TargetedTouchDelegate* targeted() const;
    bool isClaimed(const platform::Touch* t) const;

    bool swallowsTouches_ = false;
    platform::TouchSet claimedTouches_;
};
