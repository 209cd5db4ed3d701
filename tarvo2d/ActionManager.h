#pragma once
// Keeps every running action of every node, per target, and steps them once a frame from a
// scheduler timer of interval 0.
#include <vector>

#include "Action.h"
#include "Ref.h"

class ActionManager : public tv::Ref {
public:
    static ActionManager* sharedManager();
    static ActionManager* instanceIfExists();
    // Gives up the shared slot's reference (the Director's end).
    static void releaseShared();

    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, TarvoNode* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, TarvoNode* target);
    Action* getActionByTag(int tag, TarvoNode* target);
    int numberOfRunningActionsInTarget(TarvoNode* target);
    void removeAllActionsFromTarget(TarvoNode* target);
    void pauseAllActionsForTarget(TarvoNode* target);
    void resumeAllActionsForTarget(TarvoNode* target);
    void removeAllActions();

    void tick(float dt);

private:
    struct Element {
        tv::RefPtr<TarvoNode> target;
        std::vector<tv::RefPtr<Action>> actions;
        bool paused = false;
    };
    Element* find(TarvoNode* target);
    std::vector<Element> targets_;
};
