#pragma once
// The grid a node can be drawn through (render to texture, then draw the texture on a mesh).
// Nodes only need to know whether it is active and to bracket their drawing with it.
#include "Ref.h"

class Camera;

class GridBase : public tv::Ref {
public:
    virtual bool active() const { return active_; }
    virtual void setActive(bool a) { active_ = a; }
    virtual void beforeDraw() {}
    virtual void afterDraw(Camera*) {}

protected:
    bool active_ = false;
};
