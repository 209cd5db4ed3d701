#pragma once
// The base of every timed behaviour: started once, stepped every frame, asked whether it is
// done, stopped when it is. The target is not owned.
#include <string>

#include "Ref.h"

class TarvoNode;

class Action : public tv::Ref {
public:
    Action() = default;
    virtual tv::RefPtr<Action> copy() const;

    virtual void start() {}
    virtual void stop() {}
    virtual bool isDone() const { return true; }
    virtual void step(float dt);
    virtual void update(float time);
    virtual std::string description() const;

    TarvoNode* target() const { return target_; }
    virtual void setTarget(TarvoNode* t) { target_ = t; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    TarvoNode* target_ = nullptr;
    int tag_ = -1;
};
