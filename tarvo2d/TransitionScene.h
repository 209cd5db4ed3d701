#pragma once
// A scene that animates from the running scene to a new one. The Director treats it specially
// when switching scenes: the outgoing scene keeps running until the transition finishes.
#include "Scene.h"

class TransitionScene : public Scene {
public:
    TransitionScene() = default;
};
