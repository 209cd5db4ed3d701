#pragma once
// A scene that takes the place of the running scene for a while, animates from it (the outgoing
// scene) to a new one (the incoming scene), and then has the Director replace it by the incoming
// scene. The Director does not exit the running scene when switching to a transition, and does
// not enter the new scene when switching away from one; everything else is done here:
//
//  - made: both scenes held, touch dispatch switched off at once;
//  - entered: the incoming scene is entered and the animation starts; the outgoing scene keeps
//    running (its timers and actions go on);
//  - finish (the animation's last action): both scenes reset to neutral geometry, the incoming
//    one visible, the outgoing one hidden; setNewScene is scheduled for the next tick;
//  - setNewScene: the Director is asked to replace the transition by the incoming scene, touch
//    dispatch is switched back on, the outgoing scene is made visible again;
//  - exited (at that switch): the outgoing scene is exited and the incoming one gets
//    onEnterTransitionDidFinish.
//
// The concrete animations are in Transition.h.
#include "Scene.h"

// Declares the class constructor of a transition class: a new transition of that very class.
#define TV_TRANSITION_CONSTRUCTOR(Class)                                     \
    static tv::RefPtr<Class> transitionWithDuration(float t, Scene* scene) { \
        tv::RefPtr<Class> transition(new Class());                           \
        transition->initWithDuration(t, scene);                              \
        return transition;                                                   \
    }

class TransitionScene : public Scene {
public:
    TV_TRANSITION_CONSTRUCTOR(TransitionScene)
    ~TransitionScene() override;

    // The transition itself, then the incoming scene.
    void onEnter() override;
    // The transition itself, then the outgoing scene's onExit, then the incoming scene's
    // onEnterTransitionDidFinish.
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    // Both scenes, in the order of inSceneOnTop.
    void draw() override;

    void finish();
    // The half-way swap of the fade and split transitions.
    void hideOutShowIn();
    void setNewScene(float dt);

    Scene* inScene() const { return inScene_.get(); }
    Scene* outScene() const { return outScene_.get(); }
    float duration() const { return duration_; }
    bool inSceneOnTop() const { return inSceneOnTop_; }

protected:
    TransitionScene() = default;
    // The scene must be non-nil and differ from the running scene ("TransitionWithInvalidScene");
    // switches touch dispatch off.
    virtual void initWithDuration(float t, Scene* scene);
    // Sets inSceneOnTop; called once, by the initialiser.
    virtual void sceneOrder();
    // Runs an animation that ends in finish on the outgoing scene. With no outgoing scene there is
    // nothing to animate, so the transition waits as long and finishes all the same.
    void runOnOutScene(FiniteTimeAction* action);
    tv::RefPtr<Action> finishAction();

    tv::RefPtr<Scene> inScene_;
    tv::RefPtr<Scene> outScene_;
    float duration_ = 0;
    bool inSceneOnTop_ = false;
};

// A transition with a turning direction, 0 or 1 (only the oriented constructor sets it).
using TransitionOrientation = int;

#define TV_ORIENTED_TRANSITION_CONSTRUCTOR(Class)                                                     \
    TV_TRANSITION_CONSTRUCTOR(Class)                                                                  \
    static tv::RefPtr<Class> transitionWithDuration(float t, Scene* scene, TransitionOrientation o) { \
        tv::RefPtr<Class> transition(new Class());                                                    \
        transition->initWithDuration(t, scene, o);                                                    \
        return transition;                                                                            \
    }

class OrientedTransitionScene : public TransitionScene {
public:
    TV_ORIENTED_TRANSITION_CONSTRUCTOR(OrientedTransitionScene)

    TransitionOrientation orientation() const { return orientation_; }

protected:
    OrientedTransitionScene() = default;
    using TransitionScene::initWithDuration;
    virtual void initWithDuration(float t, Scene* scene, TransitionOrientation o);

    TransitionOrientation orientation_ = 0;
};
