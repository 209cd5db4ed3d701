/*
 * Carries one dispatch phase from the dispatcher to a delegate. The base handler holds the
 * delegate pointer, its priority, and a counted reference to the delegate when it is a tv::Ref. A
 * standard handler passes the working set straight to a standard delegate and returns its answer.
 * A targeted handler offers each touch singly at began, records the accepted ones as claims and
 * later forwards only those, until their ended or cancelled phase. It never stops a dispatch
 * itself, but when swallowing it removes its touches from the shared working set.
 */
#include "TouchHandler.h"

#include <algorithm>

#include "Exception.h"

namespace {
constexpr const char* kFile = "tarvo2d/TouchHandler";

// Drops every entry pointing at t, matching by address; a touch not in the set leaves it
// unchanged.
void eraseTouch(platform::TouchSet& set, const platform::Touch* t) {
    set.erase(std::remove_if(set.begin(), set.end(), [t](const auto& p) { return p.get() == t; }), set.end());
}
}  // namespace

// Unimplemented optional delegate methods: a standard one answers "not handled".
bool StandardTouchDelegate::tvTouchesBegan(const platform::TouchSet&, platform::Event*) { return false; }
bool StandardTouchDelegate::tvTouchesMoved(const platform::TouchSet&, platform::Event*) { return false; }
bool StandardTouchDelegate::tvTouchesEnded(const platform::TouchSet&, platform::Event*) { return false; }
bool StandardTouchDelegate::tvTouchesCancelled(const platform::TouchSet&, platform::Event*) { return false; }
void TargetedTouchDelegate::tvTouchMoved(platform::Touch*, platform::Event*) {}
void TargetedTouchDelegate::tvTouchEnded(platform::Touch*, platform::Event*) {}
void TargetedTouchDelegate::tvTouchCancelled(platform::Touch*, platform::Event*) {}

// TouchHandler

tv::RefPtr<TouchHandler> TouchHandler::create(TouchDelegate* delegate, int32_t priority) {
    return tv::make<TouchHandler>(delegate, priority);
}

TouchHandler::TouchHandler(TouchDelegate* delegate, int32_t priority) : priority_(priority) {
    TV_ASSERT_SELF_AT(delegate != nullptr, kFile, 31, "Touch delegate may not be nil");
    setDelegate(delegate);
}

void TouchHandler::setDelegate(TouchDelegate* delegate) {
    delegate_ = delegate;
    // Engine delegates are counted objects; anything else is kept alive by its owner.
    retained_ = dynamic_cast<tv::Ref*>(delegate);
}

bool TouchHandler::tvTouchesBegan(platform::TouchSet&, platform::Event*) {
    // A plain TouchHandler has no phase behaviour; should the assertion return, false lets the
    // dispatch go on.
    TV_ASSERT_SELF_AT(false, kFile, 49, "override");
    return false;
}
bool TouchHandler::tvTouchesMoved(platform::TouchSet&, platform::Event*) {
    TV_ASSERT_SELF_AT(false, kFile, 54, "override");
    return false;
}
bool TouchHandler::tvTouchesEnded(platform::TouchSet&, platform::Event*) {
    TV_ASSERT_SELF_AT(false, kFile, 59, "override");
    return false;
}
bool TouchHandler::tvTouchesCancelled(platform::TouchSet&, platform::Event*) {
    TV_ASSERT_SELF_AT(false, kFile, 64, "override");
    return false;
}

// StandardTouchHandler

tv::RefPtr<StandardTouchHandler> StandardTouchHandler::create(TouchDelegate* delegate, int32_t priority) {
    return tv::make<StandardTouchHandler>(delegate, priority);
}

// A delegate that is not a standard one answers none of the four, so it never stops a dispatch.
StandardTouchDelegate* StandardTouchHandler::standard() const {
    return dynamic_cast<StandardTouchDelegate*>(delegate());
}

bool StandardTouchHandler::tvTouchesBegan(platform::TouchSet& touches, platform::Event* event) {
    auto* d = standard();
    // The delegate sees the working set, so touches swallowed by earlier handlers are already gone
    // from it.
    return d && d->tvTouchesBegan(touches, event);
}
bool StandardTouchHandler::tvTouchesMoved(platform::TouchSet& touches, platform::Event* event) {
    auto* d = standard();
    return d && d->tvTouchesMoved(touches, event);
}
bool StandardTouchHandler::tvTouchesEnded(platform::TouchSet& touches, platform::Event* event) {
    auto* d = standard();
    return d && d->tvTouchesEnded(touches, event);
}
bool StandardTouchHandler::tvTouchesCancelled(platform::TouchSet& touches, platform::Event* event) {
    auto* d = standard();
    return d && d->tvTouchesCancelled(touches, event);
}

// TargetedTouchHandler

tv::RefPtr<TargetedTouchHandler> TargetedTouchHandler::create(TargetedTouchDelegate* delegate, int32_t priority,
                                                              bool swallowsTouches) {
    return tv::make<TargetedTouchHandler>(delegate, priority, swallowsTouches);
}

TargetedTouchHandler::TargetedTouchHandler(TargetedTouchDelegate* delegate, int32_t priority, bool swallowsTouches)
    : TouchHandler(delegate, priority), swallowsTouches_(swallowsTouches) {
    claimedTouches_.reserve(2);
}

TargetedTouchDelegate* TargetedTouchHandler::targeted() const {
    return dynamic_cast<TargetedTouchDelegate*>(delegate());
}

bool TargetedTouchHandler::isClaimed(const platform::Touch* t) const {
    return std::any_of(claimedTouches_.begin(), claimedTouches_.end(), [t](const auto& p) { return p.get() == t; });
}

bool TargetedTouchHandler::tvTouchesBegan(platform::TouchSet& touches, platform::Event* event) {
    // Walk a snapshot: swallowing takes touches out of the working set meanwhile.
    const platform::TouchSet snapshot = touches;
    for (const auto& touch : snapshot) {
        if (!targeted()->tvTouchBegan(touch.get(), event)) continue;
        // The check keeps a touch that begins again while still claimed from being recorded twice.
        if (!isClaimed(touch.get())) claimedTouches_.push_back(touch);
        // A non-swallowing handler leaves an accepted touch in the set, so later handlers are
        // offered it too; a swallowing one takes it out.
        if (swallowsTouches_) eraseTouch(touches, touch.get());
    }
    // Always false, so after a targeted handler only an empty working set ends the dispatch.
    return false;
}

bool TargetedTouchHandler::tvTouchesMoved(platform::TouchSet& touches, platform::Event* event) {
    updateKnownTouches(touches, event, Phase::Moved, false);
    return false;
}
bool TargetedTouchHandler::tvTouchesEnded(platform::TouchSet& touches, platform::Event* event) {
    updateKnownTouches(touches, event, Phase::Ended, true);
    return false;
}
bool TargetedTouchHandler::tvTouchesCancelled(platform::TouchSet& touches, platform::Event* event) {
    updateKnownTouches(touches, event, Phase::Cancelled, true);
    return false;
}

void TargetedTouchHandler::updateKnownTouches(platform::TouchSet& touches, platform::Event* event, Phase phase,
                                              bool unclaim) {
    // A snapshot, as in began, because swallowing erases from touches during the loop.
    const platform::TouchSet snapshot = touches;
    for (const auto& touch : snapshot) {
        // Touches this handler never claimed pass through untouched and stay in the working set
        // for later handlers.
        if (!isClaimed(touch.get())) continue;
        TargetedTouchDelegate* d = targeted();
        switch (phase) {
            case Phase::Moved: d->tvTouchMoved(touch.get(), event); break;
            case Phase::Ended: d->tvTouchEnded(touch.get(), event); break;
            case Phase::Cancelled: d->tvTouchCancelled(touch.get(), event); break;
        }
        // Example: a swallowing handler holds A, and an ended set {A, B} arrives. tvTouchEnded(A)
        // is called, A leaves the claims, and only {B} is left for the handlers after it.
        if (unclaim) eraseTouch(claimedTouches_, touch.get());
        if (swallowsTouches_) eraseTouch(touches, touch.get());
    }
}
