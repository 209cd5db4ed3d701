#pragma once
// The concrete scene transitions. Each builds its actions when it is entered, from its duration d
// and the window size at that moment; the action that ends the animation calls finish.
#include "Action.h"
#include "TransitionScene.h"
#include "Types.h"

class IntervalAction;

// The outgoing scene shrinks and spins away; the incoming scene then grows and spins in.
class RotoZoomTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(RotoZoomTransition)
    void onEnter() override;

protected:
    RotoZoomTransition() = default;
};

// The outgoing scene shrinks and jumps off to the left; the incoming scene jumps in from the
// right and grows.
class JumpZoomTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(JumpZoomTransition)
    void onEnter() override;

protected:
    JumpZoomTransition() = default;
};

// The incoming scene moves in over the outgoing one, from the left.
class MoveInLTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(MoveInLTransition)
    void onEnter() override;
    // Places the incoming scene off-screen.
    virtual void initScenes();
    // The incoming scene's move: to (0, 0) over d.
    virtual tv::RefPtr<IntervalAction> action();

protected:
    MoveInLTransition() = default;
};

class MoveInRTransition : public MoveInLTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(MoveInRTransition)
    void initScenes() override;

protected:
    MoveInRTransition() = default;
};

class MoveInTTransition : public MoveInLTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(MoveInTTransition)
    void initScenes() override;

protected:
    MoveInTTransition() = default;
};

class MoveInBTransition : public MoveInLTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(MoveInBTransition)
    void initScenes() override;

protected:
    MoveInBTransition() = default;
};

// Both scenes slide together: the incoming scene pushes the outgoing one out, from the left.
class SlideInLTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(SlideInLTransition)
    void onEnter() override;
    virtual void initScenes();
    // One scene's move, made anew for each scene.
    virtual tv::RefPtr<IntervalAction> action();

protected:
    SlideInLTransition() = default;
    void sceneOrder() override;
};

class SlideInRTransition : public SlideInLTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(SlideInRTransition)
    void initScenes() override;
    tv::RefPtr<IntervalAction> action() override;

protected:
    SlideInRTransition() = default;
    void sceneOrder() override;
};

class SlideInTTransition : public SlideInLTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(SlideInTTransition)
    void initScenes() override;
    tv::RefPtr<IntervalAction> action() override;

protected:
    SlideInTTransition() = default;
    void sceneOrder() override;
};

class SlideInBTransition : public SlideInLTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(SlideInBTransition)
    void initScenes() override;
    tv::RefPtr<IntervalAction> action() override;

protected:
    SlideInBTransition() = default;
    void sceneOrder() override;
};

// The outgoing scene shrinks towards its left third while the incoming one grows from its right
// third.
class ShrinkGrowTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(ShrinkGrowTransition)
    void onEnter() override;

protected:
    ShrinkGrowTransition() = default;
};

// The flips turn the scenes' cameras: the outgoing scene turns edge-on in the first half, the
// incoming one turns from edge-on to facing in the second. Orientation 1 (0 for the Y flips)
// turns the other way.
class FlipXTransition : public OrientedTransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(FlipXTransition)
    void onEnter() override;

protected:
    FlipXTransition() = default;
};

class FlipYTransition : public OrientedTransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(FlipYTransition)
    void onEnter() override;

protected:
    FlipYTransition() = default;
};

class FlipAngularTransition : public OrientedTransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(FlipAngularTransition)
    void onEnter() override;

protected:
    FlipAngularTransition() = default;
};

// The flips with the scenes at half size while edge-on.
class ZoomFlipXTransition : public OrientedTransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(ZoomFlipXTransition)
    void onEnter() override;

protected:
    ZoomFlipXTransition() = default;
};

class ZoomFlipYTransition : public OrientedTransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(ZoomFlipYTransition)
    void onEnter() override;

protected:
    ZoomFlipYTransition() = default;
};

class ZoomFlipAngularTransition : public OrientedTransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(ZoomFlipAngularTransition)
    void onEnter() override;

protected:
    ZoomFlipAngularTransition() = default;
};

// The tag of FadeTransition's colour layer.
inline constexpr int FadeTransitionLayerTag = static_cast<int>(0xFADEFADEu);

// A colour layer fades in over the outgoing scene, the scenes swap under it, and it fades out
// over the incoming one. Black unless a colour is given.
class FadeTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(FadeTransition)
    static tv::RefPtr<FadeTransition> transitionWithDuration(float t, Scene* scene, tvColor3B color);
    void onEnter() override;
    // Removes the colour layer (without cleanup) after the base's exit.
    void onExit() override;

    tvColor4B color() const { return color_; }

protected:
    FadeTransition() = default;
    void initWithDuration(float t, Scene* scene) override;
    void initWithDuration(float t, Scene* scene, tvColor3B color);

    tvColor4B color_;
};

// The outgoing scene's tiles are turned off in a fixed shuffled order, uncovering the incoming
// scene.
class TurnOffTilesTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(TurnOffTilesTransition)
    void onEnter() override;

protected:
    TurnOffTilesTransition() = default;
    void sceneOrder() override;
};

// Three columns of the outgoing scene slide apart, the scenes swap, and the incoming scene's
// columns slide together.
class SplitColsTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(SplitColsTransition)
    void onEnter() override;
    virtual tv::RefPtr<IntervalAction> action();

protected:
    SplitColsTransition() = default;
};

class SplitRowsTransition : public SplitColsTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(SplitRowsTransition)
    tv::RefPtr<IntervalAction> action() override;

protected:
    SplitRowsTransition() = default;
};

// The outgoing scene's tiles shrink away in a sweep towards the upper-right, uncovering the
// incoming scene.
class FadeTRTransition : public TransitionScene {
public:
    TV_TRANSITION_CONSTRUCTOR(FadeTRTransition)
    void onEnter() override;
    // The tile effect of duration d.
    virtual tv::RefPtr<IntervalAction> actionWithSize(tvGridSize size);

protected:
    FadeTRTransition() = default;
    void sceneOrder() override;
};

class FadeBLTransition : public FadeTRTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(FadeBLTransition)
    tv::RefPtr<IntervalAction> actionWithSize(tvGridSize size) override;

protected:
    FadeBLTransition() = default;
};

class FadeUpTransition : public FadeTRTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(FadeUpTransition)
    tv::RefPtr<IntervalAction> actionWithSize(tvGridSize size) override;

protected:
    FadeUpTransition() = default;
};

class FadeDownTransition : public FadeTRTransition {
public:
    TV_TRANSITION_CONSTRUCTOR(FadeDownTransition)
    tv::RefPtr<IntervalAction> actionWithSize(tvGridSize size) override;

protected:
    FadeDownTransition() = default;
};
