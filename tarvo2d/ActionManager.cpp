#include "ActionManager.h"

#include <mutex>

#include "Exception.h"
#include "Scheduler.h"
#include "TarvoNode.h"
#include "tvArray.h"
#include "tvHashSet.h"

namespace {

constexpr const char* kFile = "tarvo2d/ActionManager";

ActionManager* _sharedManager = nullptr;
// Whether the shared slot still holds its reference (releaseShared gives it up once).
bool g_slotHoldsReference = false;
std::recursive_mutex g_classLock;

uint32_t hashOfTarget(const TarvoNode* target) { return tv_hash_oat(&target, sizeof target); }

int targetSetEql(void* a, void* b) {
    return static_cast<_hashElement*>(a)->target == static_cast<_hashElement*>(b)->target;
}

}  // namespace

// Singleton

ActionManager* ActionManager::sharedManager() {
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    if (!_sharedManager) {
        auto* m = new ActionManager();  // the constructor records it as the shared one
        m->retain();
        g_slotHoldsReference = true;
    }
    return _sharedManager;
}

ActionManager* ActionManager::instanceIfExists() { return _sharedManager; }

void ActionManager::releaseShared() {
    ActionManager* m = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_classLock);
        if (!_sharedManager || !g_slotHoldsReference) return;
        g_slotHoldsReference = false;
        m = _sharedManager;
    }
    m->release();
}

ActionManager::ActionManager() {
    {
        std::lock_guard<std::recursive_mutex> lock(g_classLock);
        TV_ASSERT_AT(_sharedManager == nullptr, kFile, 67, "Attempted to allocate a second instance of a singleton.");
        _sharedManager = this;
    }
    targets_ = tvHashSetNew(131, targetSetEql);
    // The timer holds a reference to the manager, which never unschedules it.
    auto timer = Timer::timerWithTarget(this, TV_SEL(ActionManager, tick), 0);
    Scheduler::sharedScheduler()->scheduleTimer(timer);
}

ActionManager::~ActionManager() {
    removeAllActions();
    tvHashSetFree(targets_);
    targets_ = nullptr;
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    if (_sharedManager == this) {
        _sharedManager = nullptr;
        g_slotHoldsReference = false;
    }
}

int ActionManager::bucketCount() const { return targets_->bucketCount; }
int ActionManager::targetCount() const { return targets_->count; }

// Elements

_hashElement* ActionManager::find(TarvoNode* target) const {
    _hashElement key{};
    key.target = target;
    return static_cast<_hashElement*>(tvHashSetFind(targets_, hashOfTarget(target), &key));
}

void ActionManager::actionAllocWithHashElement(_hashElement* element) {
    if (!element->actions) {
        element->actions = tvArrayNew(4);
    } else if (element->actions->count == element->actions->capacity) {
        tvArrayDoubleCapacity(element->actions);
    }
}

tv::RefPtr<TarvoNode> ActionManager::deleteHashElement(_hashElement* element) {
    tvHashSetRemove(targets_, hashOfTarget(element->target), element);
    // Out of the set before anything is released, so that code run by a release never finds it.
    tv::RefPtr<TarvoNode> target(element->target);
    element->target->release();  // the element's reference now lives in `target`
    tvArray* actions = element->actions;
    delete element;
    tvArrayFree(actions);
    return target;
}

void ActionManager::releaseTarget(tv::RefPtr<TarvoNode> target) {
    if (walkGraveyard_)
        walkGraveyard_->push_back(std::move(target));
    else
        target = nullptr;
}

void ActionManager::removeActionAtIndex(uint32_t index, _hashElement* element) {
    // The action being stepped stays alive until its step returns.
    if (element->actions->items[index] == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    tv::Ref* action = tvArrayTakeObjectAtIndex(element->actions, index);
    if (index <= element->actionIndex) --element->actionIndex;  // from 0 it wraps; the walk's ++ brings it back
    tv::RefPtr<TarvoNode> deadTarget;
    if (element->actions->count == 0) {
        if (currentTarget_ == element)
            currentTargetSalvaged_ = true;
        else
            deadTarget = deleteHashElement(element);
    }
    // The bookkeeping is complete before anything is released: a release may run code that
    // reaches back into the manager.
    action->release();
    if (deadTarget) releaseTarget(std::move(deadTarget));
}

// Adding and removing

void ActionManager::addAction(Action* action, TarvoNode* target, bool paused) {
    TV_ASSERT_SELF_AT(action != nullptr, kFile, 160, "Argument action must be non-nil");
    TV_ASSERT_SELF_AT(target != nullptr, kFile, 161, "Argument target must be non-nil");
    _hashElement* element = find(target);
    if (!element) {
        element = new _hashElement{};
        element->paused = paused;
        element->target = target;
        target->retain();
        tvHashSetInsert(targets_, hashOfTarget(target), element);
    }
    actionAllocWithHashElement(element);
    TV_ASSERT_SELF_AT(tvArrayGetIndexOfObject(element->actions, action) == tvArrayNotFound, kFile, 178,
                      "runAction: Action already running");
    tvArrayAppendObject(element->actions, action);
    action->setTarget(target);
    action->start();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    _hashElement* element = find(action->target());
    if (!element) return;
    uint32_t i = tvArrayGetIndexOfObject(element->actions, action);
    if (i == tvArrayNotFound) return;
    removeActionAtIndex(i, element);
}

void ActionManager::removeActionByTag(int tag, TarvoNode* target) {
    TV_ASSERT_SELF_AT(tag != -1, kFile, 249, "Invalid tag");
    TV_ASSERT_SELF_AT(target != nullptr, kFile, 250, "Target should be ! nil");
    _hashElement* element = find(target);
    if (!element) return;
    tvArray* actions = element->actions;
    for (uint32_t i = 0; i < actions->count; ++i) {
        auto* a = static_cast<Action*>(actions->items[i]);
        if (a->tag() == tag && a->target() == target) {
            removeActionAtIndex(i, element);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, TarvoNode* target) {
    TV_ASSERT_SELF_AT(tag != -1, kFile, 274, "Invalid tag");
    _hashElement* element = find(target);
    if (!element) return nullptr;
    for (uint32_t i = 0; i < element->actions->count; ++i) {
        auto* a = static_cast<Action*>(element->actions->items[i]);
        if (a->tag() == tag) return a;
    }
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(TarvoNode* target) {
    _hashElement* element = find(target);
    return element ? static_cast<int>(element->actions->count) : 0;
}

void ActionManager::removeAllActionsFromTarget(TarvoNode* target) {
    if (!target) return;
    _hashElement* element = find(target);
    if (!element) return;
    if (element->currentAction && !element->currentActionSalvaged &&
        tvArrayGetIndexOfObject(element->actions, element->currentAction) != tvArrayNotFound) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    // Take the actions out first and settle the element; only then release them (last first),
    // since a release may run code that reaches back into the manager.
    tvArray* actions = element->actions;
    std::vector<tv::Ref*> removed(actions->items, actions->items + actions->count);
    for (uint32_t i = 0; i < actions->count; ++i) actions->items[i] = nullptr;
    actions->count = 0;
    tv::RefPtr<TarvoNode> deadTarget;
    if (currentTarget_ == element)
        currentTargetSalvaged_ = true;
    else
        deadTarget = deleteHashElement(element);
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) (*it)->release();
    if (deadTarget) releaseTarget(std::move(deadTarget));
}

void ActionManager::removeAllActions() {
    // Start again from the first bucket after each target: releasing one target's actions and
    // node may delete the elements of others. The element being walked by a tick stays (emptied)
    // until its walk ends.
    for (;;) {
        _hashElement* element = nullptr;
        for (int i = 0; i < targets_->bucketCount && !element; ++i) {
            for (tvHashSetBin* bin = targets_->buckets[i]; bin && !element; bin = bin->link) {
                auto* e = static_cast<_hashElement*>(bin->element);
                if (e != currentTarget_ || e->actions->count > 0) element = e;
            }
        }
        if (!element) return;
        removeAllActionsFromTarget(element->target);
    }
}

void ActionManager::pauseAllActionsForTarget(TarvoNode* target) {
    if (_hashElement* element = find(target)) element->paused = true;
}

void ActionManager::resumeAllActionsForTarget(TarvoNode* target) {
    if (_hashElement* element = find(target)) element->paused = false;
}

// The walk

void ActionManager::tick(float dt) {
    // A tick started from inside an action's step would lose the outer walk's place.
    if (walkGraveyard_) return;
    std::vector<tv::RefPtr<TarvoNode>> graveyard;
    walkGraveyard_ = &graveyard;
    // A growing table would re-bucket the bins under the walk; the set catches up afterwards.
    tvHashSetSetGrowthDeferred(targets_, 1);
    // Leaves the manager consistent however the walk ends (an action may raise).
    struct WalkEnd {
        ActionManager* m;
        _hashElement* element = nullptr;
        ~WalkEnd() {
            if (element) element->currentAction = nullptr;
            m->currentTarget_ = nullptr;
            tvHashSetSetGrowthDeferred(m->targets_, 0);
            m->walkGraveyard_ = nullptr;
        }
    } walkEnd{this};

    for (int i = 0; i < targets_->bucketCount; ++i) {
        tvHashSetBin* bin = targets_->buckets[i];
        while (bin) {
            auto* element = static_cast<_hashElement*>(bin->element);
            currentTarget_ = element;
            currentTargetSalvaged_ = false;
            walkEnd.element = element;
            if (!element->paused) {
                for (element->actionIndex = 0; element->actionIndex < element->actions->count;
                     ++element->actionIndex) {
                    Action* action = static_cast<Action*>(element->actions->items[element->actionIndex]);
                    element->currentAction = action;
                    element->currentActionSalvaged = false;
                    action->step(dt);
                    if (element->currentActionSalvaged) {
                        element->currentAction = nullptr;
                        action->release();
                    } else if (action->isDone()) {
                        action->stop();
                        // stop may have removed it itself; then only the extra reference is left.
                        bool salvaged = element->currentActionSalvaged;
                        element->currentAction = nullptr;
                        if (salvaged)
                            action->release();
                        else
                            removeAction(action);
                    }
                    element->currentAction = nullptr;
                }
            }
            // Read only now: the element's steps may have removed other elements of this chain.
            bin = bin->link;
            walkEnd.element = nullptr;
            if (currentTargetSalvaged_ && element->actions->count == 0)
                releaseTarget(deleteHashElement(element));
        }
    }
    // walkEnd, made after the graveyard, ends first: the walk's state is reset before the
    // graveyard's nodes die.
}
