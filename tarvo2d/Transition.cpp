// TransitionScene and the concrete transitions.
#include "Transition.h"

#include "Camera.h"
#include "CameraAction.h"
#include "Director.h"
#include "EaseAction.h"
#include "Exception.h"
#include "InstantAction.h"
#include "IntervalAction.h"
#include "Layer.h"
#include "TileEffects.h"
#include "TouchDispatcher.h"

namespace {

constexpr const char* kFile = "tarvo2d/Transition";

tv::Size winSize() { return Director::sharedDirector()->winSize(); }

// Checks that an action built by Sequence is an interval action, as EaseInOut is given one;
// anything else trips the assertion.
tv::RefPtr<IntervalAction> asInterval(const tv::RefPtr<FiniteTimeAction>& a) {
    auto r = tv::dynamic_pointer_cast<IntervalAction>(a);
    TV_ASSERT(r, "expected an interval action");
    return r;
}

// The tile transitions' grid: 12 rows, and as many columns as keep the cells about square.
tvGridSize tileGridSize() {
    // Example: a 480 by 320 window gives aspect 1.5 and a grid of 18 columns by 12 rows. The
    // column count is truncated, so 568 by 320 gives 21.3 and thus 21 columns.
    tv::Size s = winSize();
    float aspect = s.width / s.height;
    return tvGridSize{static_cast<int>(aspect * 12), 12};
}

// Undoes what a transition's actions did to a scene.
void resetScene(Scene* scene, bool visible) {
    // Position, scale, rotation and camera go back to their defaults whatever the transition did
    // to them; the anchor point is left as it was set.
    scene->setVisible(visible);
    scene->setPosition(tv::Point(0, 0));
    scene->setScale(1.0f);
    scene->setRotation(0);
    scene->camera()->restore();
}

}  // namespace

// TransitionScene

TransitionScene::~TransitionScene() = default;

void TransitionScene::initWithDuration(float t, Scene* scene) {
    TV_ASSERT_SELF_AT(scene != nullptr, kFile, 45, "Argument scene must be non-nil");
    duration_ = t;
    inScene_ = scene;
    // The outgoing scene is whatever the director is running now and may be null, which is why
    // every use of outScene_ is guarded.
    outScene_ = Director::sharedDirector()->runningScene();
    // Comparing the raw pointers rejects a transition into the scene already showing.
    if (inScene_.get() == outScene_.get()) {
        tv::raise("TransitionWithInvalidScene", "Incoming scene must be different from the outgoing scene");
    }
    // No touch may reach either scene until the transition has been replaced.
    TouchDispatcher::sharedDispatcher()->setDispatchEvents(false);
    // Called last so that a subclass's override of sceneOrder decides the draw order; the default
    // puts the incoming scene on top.
    sceneOrder();
}

void TransitionScene::sceneOrder() { inSceneOnTop_ = true; }

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The incoming scene is entered now, so its own actions run during the transition.
    inScene_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The outgoing scene leaves only when the transition itself exits, and only then is the
    // incoming scene told its entry is complete.
    if (outScene_) outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::onEnterTransitionDidFinish() { Scene::onEnterTransitionDidFinish(); }

void TransitionScene::draw() {
    // Scenes are drawn in visit order, so the one visited second appears on top.
    if (inSceneOnTop_) {
        if (outScene_) outScene_->visit();
        inScene_->visit();
    } else {
        inScene_->visit();
        if (outScene_) outScene_->visit();
    }
}

void TransitionScene::finish() {
    resetScene(inScene_.get(), true);
    if (outScene_) resetScene(outScene_.get(), false);
    // The scene is replaced on a later scheduler tick, not inside the action call that ran finish.
    schedule(TV_SEL(TransitionScene, setNewScene), 0);
}

void TransitionScene::setNewScene(float) {
    // Unscheduled first so that the replacement happens once.
    unschedule(TV_SEL(TransitionScene, setNewScene));
    Director::sharedDirector()->replaceScene(inScene_.get());
    // Touch dispatch comes back on only here, so a transition whose actions never reach finish
    // leaves touches off.
    TouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
    // Visible again, so that the scene can be shown later.
    if (outScene_) outScene_->setVisible(true);
}

// Used as the midpoint step of the fade and split transitions.
void TransitionScene::hideOutShowIn() {
    inScene_->setVisible(true);
    if (outScene_) outScene_->setVisible(false);
}

tv::RefPtr<Action> TransitionScene::finishAction() {
    // Every transition has to end one action chain with this, since finish is the only path to
    // setNewScene.
    return CallFunc::actionWithTarget(this, TV_SEL(TransitionScene, finish));
}

void TransitionScene::runOnOutScene(FiniteTimeAction* action) {
    // With no outgoing scene, the given action never runs, along with any finish the caller put
    // inside it. A delay of the same length followed by finish runs on the transition instead, so
    // it still ends on time.
    if (outScene_) {
        outScene_->runAction(action);
    } else {
        auto wait = DelayTime::actionWithDuration(action->duration());
        auto fin = finishAction();
        runAction(Sequence::actions({wait.get(), static_cast<FiniteTimeAction*>(fin.get())}).get());
    }
}

// OrientedTransitionScene

void OrientedTransitionScene::initWithDuration(float t, Scene* scene, TransitionOrientation o) {
    // The base init calls sceneOrder before orientation_ is set here, so a sceneOrder override
    // cannot depend on the orientation.
    TransitionScene::initWithDuration(t, scene);
    orientation_ = o;
}

// RotoZoomTransition

void RotoZoomTransition::onEnter() {
    TransitionScene::onEnter();
    const float d = duration_;
    // The outgoing scene spins 720 degrees while shrinking over the first half, then waits out the
    // second. The incoming scene starts at the 0.001 scale the outgoing one shrinks to, and runs
    // the reverse of that action before finish.
    inScene_->setScale(0.001f);
    inScene_->setAnchorPoint(tv::Point(0.5f, 0.5f));
    if (outScene_) {
        outScene_->setScale(1.0f);
        outScene_->setAnchorPoint(tv::Point(0.5f, 0.5f));
    }
    auto spin = Spawn::actions(
        {ScaleBy::actionWithDuration(d / 2, 0.001f).get(), RotateBy::actionWithDuration(d / 2, 720).get()});
    auto rotozoom = Sequence::actions({spin.get(), DelayTime::actionWithDuration(d / 2).get()});
    auto fin = finishAction();
    inScene_->runAction(
        Sequence::actions({rotozoom->reverse().get(), static_cast<FiniteTimeAction*>(fin.get())}).get());
    if (outScene_) outScene_->runAction(rotozoom.get());
}

// JumpZoomTransition

void JumpZoomTransition::onEnter() {
    TransitionScene::onEnter();
    const float d = duration_;
    // In the first half, the outgoing scene shrinks to half size, then jumps one window width
    // left. In the second half, the incoming scene, waiting at half size one width to the right,
    // jumps left into place, then grows back to full size. Example: a 480 wide window gives jumps
    // 120 high covering 480, twice each.
    const tv::Size s = winSize();
    inScene_->setScale(0.5f);
    inScene_->setPosition(tv::Point(s.width, 0));
    inScene_->setAnchorPoint(tv::Point(0.5f, 0.5f));
    if (outScene_) outScene_->setAnchorPoint(tv::Point(0.5f, 0.5f));
    // Each scene gets its own jump: one action object in both sequences would, in the frame where
    // the outgoing jump ends and the incoming one starts, take its target from whichever
    // sequence ran last and leave the other scene short of its place.
    auto jumpOut = JumpBy::actionWithDuration(d / 4, tv::Point(-s.width, 0), s.width / 4, 2);
    auto jumpIn = JumpBy::actionWithDuration(d / 4, tv::Point(-s.width, 0), s.width / 4, 2);
    auto zoomOut = Sequence::actions({ScaleTo::actionWithDuration(d / 4, 0.5f).get(), jumpOut.get()});
    auto zoomIn = Sequence::actions({jumpIn.get(), ScaleTo::actionWithDuration(d / 4, 1.0f).get()});
    auto fin = finishAction();
    inScene_->runAction(Sequence::actions({DelayTime::actionWithDuration(d / 2).get(), zoomIn.get(),
                                           static_cast<FiniteTimeAction*>(fin.get())})
                            .get());
    if (outScene_) outScene_->runAction(zoomOut.get());
}

// MoveIn

void MoveInLTransition::onEnter() {
    TransitionScene::onEnter();
    // Only the incoming scene moves, from the offset set by initScenes to the origin, eased out at
    // rate 2; the outgoing scene stays put.
    initScenes();
    auto move = action();
    auto fin = finishAction();
    inScene_->runAction(Sequence::actions({EaseOut::actionWithAction(move.get(), 2.0f).get(),
                                           static_cast<FiniteTimeAction*>(fin.get())})
                            .get());
}

tv::RefPtr<IntervalAction> MoveInLTransition::action() {
    return MoveTo::actionWithDuration(duration_, tv::Point(0, 0));
}

// Each direction overrides only the start offset, one window width or height away from the origin.
void MoveInLTransition::initScenes() { inScene_->setPosition(tv::Point(-winSize().width, 0)); }
void MoveInRTransition::initScenes() { inScene_->setPosition(tv::Point(winSize().width, 0)); }
void MoveInTTransition::initScenes() { inScene_->setPosition(tv::Point(0, winSize().height)); }
void MoveInBTransition::initScenes() { inScene_->setPosition(tv::Point(0, -winSize().height)); }

// SlideIn

void SlideInLTransition::onEnter() {
    TransitionScene::onEnter();
    initScenes();
    // Each scene gets its own MoveBy, both by the same offset. Example for L with a 480 wide
    // window: the incoming scene starts at -479.5 and ends at 0, while the outgoing one goes from
    // 0 to 479.5.
    auto in = action();
    auto out = action();
    auto fin = finishAction();
    inScene_->runAction(EaseOut::actionWithAction(in.get(), 2.0f).get());
    // The finish rides on the outgoing scene's chain, so with no outgoing scene runOnOutScene
    // supplies it after the same delay.
    runOnOutScene(
        Sequence::actions({EaseOut::actionWithAction(out.get(), 2.0f).get(), static_cast<FiniteTimeAction*>(fin.get())})
            .get());
}

// L and T draw the incoming scene beneath the outgoing one, while R and B draw it above.
void SlideInLTransition::sceneOrder() { inSceneOnTop_ = false; }
void SlideInRTransition::sceneOrder() { inSceneOnTop_ = true; }
void SlideInTTransition::sceneOrder() { inSceneOnTop_ = false; }
void SlideInBTransition::sceneOrder() { inSceneOnTop_ = true; }

void SlideInLTransition::initScenes() { inScene_->setPosition(tv::Point(-(winSize().width - 0.5f), 0)); }
void SlideInRTransition::initScenes() { inScene_->setPosition(tv::Point(winSize().width - 0.5f, 0)); }
void SlideInTTransition::initScenes() { inScene_->setPosition(tv::Point(0, winSize().height - 0.5f)); }
void SlideInBTransition::initScenes() { inScene_->setPosition(tv::Point(0, -(winSize().height - 0.5f))); }

tv::RefPtr<IntervalAction> SlideInLTransition::action() {
    return MoveBy::actionWithDuration(duration_, tv::Point(winSize().width - 0.5f, 0));
}
tv::RefPtr<IntervalAction> SlideInRTransition::action() {
    return MoveBy::actionWithDuration(duration_, tv::Point(-(winSize().width - 0.5f), 0));
}
tv::RefPtr<IntervalAction> SlideInTTransition::action() {
    return MoveBy::actionWithDuration(duration_, tv::Point(0, -(winSize().height - 0.5f)));
}
tv::RefPtr<IntervalAction> SlideInBTransition::action() {
    return MoveBy::actionWithDuration(duration_, tv::Point(0, winSize().height - 0.5f));
}

// ShrinkGrowTransition

void ShrinkGrowTransition::onEnter() {
    TransitionScene::onEnter();
    const float d = duration_;
    // The incoming scene grows from 0.001 to full size about a point two thirds across. The
    // outgoing one shrinks to 0.01 about a point one third across. Both run over the whole
    // duration, eased out at rate 2.
    inScene_->setScale(0.001f);
    inScene_->setAnchorPoint(tv::Point(2 / 3.0f, 0.5f));
    if (outScene_) {
        outScene_->setScale(1.0f);
        outScene_->setAnchorPoint(tv::Point(1 / 3.0f, 0.5f));
    }
    auto scaleOut = ScaleTo::actionWithDuration(d, 0.01f);
    auto scaleIn = ScaleTo::actionWithDuration(d, 1.0f);
    auto fin = finishAction();
    inScene_->runAction(EaseOut::actionWithAction(scaleIn.get(), 2.0f).get());
    runOnOutScene(Sequence::actions({EaseOut::actionWithAction(scaleOut.get(), 2.0f).get(),
                                     static_cast<FiniteTimeAction*>(fin.get())})
                      .get());
}

// The flips

namespace {

// The starting Z angle of the incoming scene's orbit, and the Z turn both scenes make.
struct FlipAngles {
    float inAngleZ;
    float deltaZ;
};

// The X and angular flips turn the other way for orientation 1, the Y flips for any orientation
// other than 0.
FlipAngles flipAnglesX(TransitionOrientation o) { return o == 1 ? FlipAngles{270, 90} : FlipAngles{90, -90}; }
// Example with orientation 0: an X flip turns the outgoing scene from 0 to -90 and the incoming
// one from 90 to 0, while a Y flip turns them 0 to 90 and 270 to 360.
FlipAngles flipAnglesY(TransitionOrientation o) { return o == 0 ? FlipAngles{270, 90} : FlipAngles{90, -90}; }

tv::RefPtr<OrbitCamera> orbit(float d, float angleZ, float deltaZ, float angleX) {
    // Each orbit takes half the duration, turning from angleZ by deltaZ at a fixed angleX.
    return OrbitCamera::actionWithDuration(d / 2, 1, 0, angleZ, deltaZ, angleX, 0);
}

void runFlip(Scene* in, Scene* out, float d, FlipAngles a, float inAngleX, float outAngleX, Action* fin) {
    // The incoming scene stays hidden until its turn: the outgoing scene turns and hides in the
    // first half, then the incoming one shows and turns in the second. The outgoing sequence's
    // trailing delay pads it to the full duration. Finish sits on the incoming chain, so a missing
    // outgoing scene does not stop the transition.
    in->setVisible(false);
    auto inA = Sequence::actions({DelayTime::actionWithDuration(d / 2).get(), Show::action().get(),
                                  orbit(d, a.inAngleZ, a.deltaZ, inAngleX).get(), static_cast<FiniteTimeAction*>(fin)});
    auto outA = Sequence::actions(
        {orbit(d, 0, a.deltaZ, outAngleX).get(), Hide::action().get(), DelayTime::actionWithDuration(d / 2).get()});
    in->runAction(inA.get());
    if (out) out->runAction(outA.get());
}

void runZoomFlip(Scene* in, Scene* out, float d, FlipAngles a, float inAngleX, float outAngleX, Action* fin) {
    in->setVisible(false);
    auto inTurn = Spawn::actions({orbit(d, a.inAngleZ, a.deltaZ, inAngleX).get(),
                                  ScaleTo::actionWithDuration(d / 2, 1.0f).get(), Show::action().get()});
    auto inA = Sequence::actions(
        {DelayTime::actionWithDuration(d / 2).get(), inTurn.get(), static_cast<FiniteTimeAction*>(fin)});
    auto outTurn =
        Spawn::actions({orbit(d, 0, a.deltaZ, outAngleX).get(), ScaleTo::actionWithDuration(d / 2, 0.5f).get()});
    auto outA = Sequence::actions({outTurn.get(), Hide::action().get(), DelayTime::actionWithDuration(d / 2).get()});
    // Set before the actions run, so the incoming scene starts at the half size the outgoing one
    // shrinks to and grows back to 1 while it turns.
    in->setScale(0.5f);
    in->runAction(inA.get());
    if (out) out->runAction(outA.get());
}

}  // namespace

// X flips keep angleX at 0 and Y flips at 90 for both scenes. The angular ones tilt the incoming
// scene to -45 and the outgoing one to 45.
void FlipXTransition::onEnter() {
    OrientedTransitionScene::onEnter();
    runFlip(inScene_.get(), outScene_.get(), duration_, flipAnglesX(orientation_), 0, 0, finishAction().get());
}

void FlipYTransition::onEnter() {
    OrientedTransitionScene::onEnter();
    runFlip(inScene_.get(), outScene_.get(), duration_, flipAnglesY(orientation_), 90, 90, finishAction().get());
}

void FlipAngularTransition::onEnter() {
    OrientedTransitionScene::onEnter();
    runFlip(inScene_.get(), outScene_.get(), duration_, flipAnglesX(orientation_), -45, 45, finishAction().get());
}

void ZoomFlipXTransition::onEnter() {
    OrientedTransitionScene::onEnter();
    runZoomFlip(inScene_.get(), outScene_.get(), duration_, flipAnglesX(orientation_), 0, 0, finishAction().get());
}

void ZoomFlipYTransition::onEnter() {
    OrientedTransitionScene::onEnter();
    runZoomFlip(inScene_.get(), outScene_.get(), duration_, flipAnglesY(orientation_), 90, 90, finishAction().get());
}

void ZoomFlipAngularTransition::onEnter() {
    OrientedTransitionScene::onEnter();
    runZoomFlip(inScene_.get(), outScene_.get(), duration_, flipAnglesX(orientation_), -45, 45, finishAction().get());
}

// FadeTransition

tv::RefPtr<FadeTransition> FadeTransition::transitionWithDuration(float t, Scene* scene, tvColor3B color) {
    tv::RefPtr<FadeTransition> transition(new FadeTransition());
    transition->initWithDuration(t, scene, color);
    return transition;
}

// Without a colour, the fade goes through black.
void FadeTransition::initWithDuration(float t, Scene* scene) { initWithDuration(t, scene, tvBLACK); }

void FadeTransition::initWithDuration(float t, Scene* scene, tvColor3B color) {
    TransitionScene::initWithDuration(t, scene);
    // Only the three colour channels are copied into color_.
    color_.r = color.r;
    color_.g = color.g;
    color_.b = color.b;
}

void FadeTransition::onEnter() {
    TransitionScene::onEnter();
    const float d = duration_;
    inScene_->setVisible(false);
    auto layer = ColorLayer::layerWithColor(color_);
    // The colour layer is a child of the transition and is removed again in onExit.
    addChild(layer.get(), 2, FadeTransitionLayerTag);
    TarvoNode* f = getChildByTag(FadeTransitionLayerTag);
    auto swap = CallFunc::actionWithTarget(this, TV_SEL(TransitionScene, hideOutShowIn));
    auto fin = finishAction();
    // The layer fades in over the first half, the scenes swap while it is fully shown, and it
    // fades out over the second half before finish.
    f->runAction(
        Sequence::actions({FadeIn::actionWithDuration(d / 2).get(), swap.get(),
                           FadeOut::actionWithDuration(d / 2).get(), static_cast<FiniteTimeAction*>(fin.get())})
            .get());
}

void FadeTransition::onExit() {
    TransitionScene::onExit();
    removeChildByTag(FadeTransitionLayerTag, false);
}

// TurnOffTilesTransition

void TurnOffTilesTransition::sceneOrder() { inSceneOnTop_ = false; }

void TurnOffTilesTransition::onEnter() {
    TransitionScene::onEnter();
    // The incoming scene is drawn beneath, so tiles turned off on the outgoing scene uncover it.
    // StopGrid runs after finish, which has only scheduled the scene change.
    auto toff = TurnOffTiles::actionWithSize(tileGridSize(), duration_);
    auto fin = finishAction();
    runOnOutScene(
        Sequence::actions({toff.get(), static_cast<FiniteTimeAction*>(fin.get()), StopGrid::action().get()}).get());
}

// Split

void SplitColsTransition::onEnter() {
    TransitionScene::onEnter();
    // The split runs on the transition itself: it opens for half the duration, the scenes swap,
    // and its reverse closes it. The whole is eased in and out at rate 3, passed through
    // asInterval for EaseInOut.
    inScene_->setVisible(false);
    auto split = action();
    auto swap = CallFunc::actionWithTarget(this, TV_SEL(TransitionScene, hideOutShowIn));
    auto seq = Sequence::actions({split.get(), swap.get(), split->reverse().get()});
    auto fin = finishAction();
    runAction(Sequence::actions({EaseInOut::actionWithAction(asInterval(seq).get(), 3.0f).get(),
                                 static_cast<FiniteTimeAction*>(fin.get()), StopGrid::action().get()})
                  .get());
}

// Three columns or rows, each half of the split taking half the duration; the Rows variant differs
// only in this action.
tv::RefPtr<IntervalAction> SplitColsTransition::action() { return SplitCols::actionWithCols(3, duration_ / 2); }
tv::RefPtr<IntervalAction> SplitRowsTransition::action() { return SplitRows::actionWithRows(3, duration_ / 2); }

// Fade tiles

void FadeTRTransition::sceneOrder() { inSceneOnTop_ = false; }

void FadeTRTransition::onEnter() {
    TransitionScene::onEnter();
    // Same grid and draw order as the tile turn-off; the subclasses differ only in which fading
    // tiles action actionWithSize returns.
    auto fade = actionWithSize(tileGridSize());
    auto fin = finishAction();
    runOnOutScene(
        Sequence::actions({fade.get(), static_cast<FiniteTimeAction*>(fin.get()), StopGrid::action().get()}).get());
}

tv::RefPtr<IntervalAction> FadeTRTransition::actionWithSize(tvGridSize size) {
    return FadeOutTRTiles::actionWithSize(size, duration_);
}
tv::RefPtr<IntervalAction> FadeBLTransition::actionWithSize(tvGridSize size) {
    return FadeOutBLTiles::actionWithSize(size, duration_);
}
tv::RefPtr<IntervalAction> FadeUpTransition::actionWithSize(tvGridSize size) {
    return FadeOutUpTiles::actionWithSize(size, duration_);
}
tv::RefPtr<IntervalAction> FadeDownTransition::actionWithSize(tvGridSize size) {
    return FadeOutDownTiles::actionWithSize(size, duration_);
}
