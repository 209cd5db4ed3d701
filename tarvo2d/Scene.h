#pragma once
// The root node of a screen: covers the window from its lower-left corner and turns about its
// centre.
#include "TarvoNode.h"

class Scene : public TarvoNode {
public:
    static tv::RefPtr<Scene> node();
    Scene();
    bool drawsThroughGLCache() const override { return true; }
};
