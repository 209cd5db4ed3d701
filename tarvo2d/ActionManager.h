#pragma once
// Keeps every running action of every node and steps them all once a frame, from a scheduler
// timer of interval 0 made when the manager is.
//
// The actions of one target sit in one record in a hash set keyed by the target's address, in
// the order they were added; the record holds a reference to the target, so a node with running
// actions stays alive. Targets are walked in bucket order (within a bucket the most recently
// added first), so the order between nodes depends on their addresses, not on the scene graph.
//
// Removal during the walk is safe: an action removed during its own step (by itself, by a call it
// makes or by removing all of its target's actions) stays alive until the step returns and is then
// released without stop; removing an earlier action of the same target keeps the walk on the one
// that followed the current one; a target emptied during its own walk is deleted when its walk
// ends, unless it got new actions meanwhile.
#include <cstdint>
#include <vector>

#include "Action.h"
#include "Ref.h"

struct tvArray;
struct tvHashSet;

// One per target that has actions.
struct _hashElement {
    tvArray* actions;  // in the order added; one reference to each
    TarvoNode* target;  // holds one reference, taken on creation and given up on deletion
    uint32_t actionIndex;    // the action being stepped during this element's walk
    Action* currentAction;   // the action being stepped, nullptr outside its step
    bool currentActionSalvaged;  // removed during its own step; kept alive by one extra reference
    bool paused;
};

class ActionManager : public tv::Ref {
public:
    // The singleton, made on first use (with its timer scheduled on the shared scheduler).
    static ActionManager* sharedManager();
    // The singleton if one exists; never makes one.
    static ActionManager* instanceIfExists();
    // Gives up the shared slot's reference (the Director's end does this). The manager dies once
    // its scheduler timer lets go too; the next sharedManager then makes a new one.
    static void releaseShared();

    // Fails the consistency check when the singleton exists already.
    ActionManager();
    ~ActionManager() override;

    // Registers the action on the target and starts it, at once. paused only counts when the
    // target has no actions yet; otherwise the target keeps its own paused state.
    void addAction(Action* action, TarvoNode* target, bool paused);
    // Found through the action's own target; nothing when not registered. Never sends stop.
    void removeAction(Action* action);
    // The target's first action with that tag.
    void removeActionByTag(int tag, TarvoNode* target);
    // The target's first action with that tag, or nullptr.
    Action* getActionByTag(int tag, TarvoNode* target);
    // Paused actions count too.
    int numberOfRunningActionsInTarget(TarvoNode* target);
    void removeAllActionsFromTarget(TarvoNode* target);
    void removeAllActions();
    // Nothing is remembered for a target without actions.
    void pauseAllActionsForTarget(TarvoNode* target);
    void resumeAllActionsForTarget(TarvoNode* target);

    // Steps every action of every unpaused target once.
    void tick(float dt);

    // For tests and diagnostics: the set's bucket count and number of targets.
    int bucketCount() const;
    int targetCount() const;

private:
    _hashElement* find(TarvoNode* target) const;
    void removeActionAtIndex(uint32_t index, _hashElement* element);
    // Unlinks and frees the element and releases its actions; hands back its reference to the
    // target so that the caller decides when the node may die.
    tv::RefPtr<TarvoNode> deleteHashElement(_hashElement* element);
    // Drops the element's reference to its target now, or after the tick's walk while it runs.
    void releaseTarget(tv::RefPtr<TarvoNode> target);
    void actionAllocWithHashElement(_hashElement* element);

    tvHashSet* targets_ = nullptr;
    _hashElement* currentTarget_ = nullptr;
    bool currentTargetSalvaged_ = false;
    // Nodes of elements deleted during the tick's walk, released when the walk has ended: a
    // node's death cleans up its children, which may delete the element the walk goes to next.
    std::vector<tv::RefPtr<TarvoNode>>* walkGraveyard_ = nullptr;
};
