#include "ActionManager.h"

#include <algorithm>

#include "Exception.h"
#include "Scheduler.h"
#include "TarvoNode.h"

namespace {
ActionManager* g_sharedManager = nullptr;
}

ActionManager* ActionManager::sharedManager() {
    if (!g_sharedManager) (new ActionManager())->retain();
    return g_sharedManager;
}
ActionManager* ActionManager::instanceIfExists() { return g_sharedManager; }
void ActionManager::releaseShared() {
    if (g_sharedManager) g_sharedManager->release();
}

ActionManager::ActionManager() {
    TV_ASSERT_AT(g_sharedManager == nullptr, "tarvo2d/ActionManager", 67,
                 "Attempted to allocate a second instance of a singleton.");
    g_sharedManager = this;
    auto t = Timer::timerWithTarget(this, TV_SEL(ActionManager, tick), 0);
    Scheduler::sharedScheduler()->scheduleTimer(t);
}

ActionManager::~ActionManager() {
    if (g_sharedManager == this) g_sharedManager = nullptr;
}

ActionManager::Element* ActionManager::find(TarvoNode* target) {
    for (auto& e : targets_)
        if (e.target.get() == target) return &e;
    return nullptr;
}

void ActionManager::addAction(Action* action, TarvoNode* target, bool paused) {
    Element* e = find(target);
    if (!e) {
        targets_.push_back({target, {}, paused});
        e = &targets_.back();
    }
    e->actions.emplace_back(action);
    action->setTarget(target);
    action->start();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->target());
    if (!e) return;
    auto it = std::find_if(e->actions.begin(), e->actions.end(), [&](auto& a) { return a.get() == action; });
    if (it != e->actions.end()) e->actions.erase(it);
}

void ActionManager::removeActionByTag(int tag, TarvoNode* target) {
    Element* e = find(target);
    if (!e) return;
    auto it = std::find_if(e->actions.begin(), e->actions.end(), [&](auto& a) { return a->tag() == tag; });
    if (it != e->actions.end()) e->actions.erase(it);
}

Action* ActionManager::getActionByTag(int tag, TarvoNode* target) {
    Element* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a->tag() == tag) return a.get();
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(TarvoNode* target) {
    Element* e = find(target);
    return e ? static_cast<int>(e->actions.size()) : 0;
}

void ActionManager::removeAllActionsFromTarget(TarvoNode* target) {
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](auto& e) { return e.target.get() == target; });
    if (it != targets_.end()) {
        Element dying = std::move(*it);
        targets_.erase(it);
    }
}

void ActionManager::pauseAllActionsForTarget(TarvoNode* target) {
    if (Element* e = find(target)) e->paused = true;
}
void ActionManager::resumeAllActionsForTarget(TarvoNode* target) {
    if (Element* e = find(target)) e->paused = false;
}
void ActionManager::removeAllActions() { targets_.clear(); }

void ActionManager::tick(float dt) {
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].paused) continue;
        auto actions = targets_[i].actions;
        for (auto& a : actions) {
            a->step(dt);
            if (a->isDone()) {
                a->stop();
                removeAction(a.get());
            }
        }
    }
}
