#pragma once
// Fixtures shared by the action tests: an interval action that records what it is sent, nodes
// with colour and frames, and a frame animation.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "IntervalAction.h"
#include "Scheduler.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"

namespace action_test {

using Events = std::vector<std::string>;

inline std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Records "name start", "name <t>", "name stop" and its own death.
class Probe : public IntervalAction {
public:
    Probe(std::string name, float d, Events* events) : IntervalAction(d), name_(std::move(name)), events_(events) {}
    ~Probe() override { note("freed"); }
    tv::RefPtr<Action> copy() const override { return tv::make<Probe>(name_ + "'", duration_, events_); }
    tv::RefPtr<FiniteTimeAction> reverse() override { return tv::make<Probe>(name_ + "~", duration_, events_); }
    void start() override {
        IntervalAction::start();
        note("start");
    }
    void stop() override {
        note("stop");
        IntervalAction::stop();
    }
    void step(float dt) override {
        IntervalAction::step(dt);
        if (onStep) onStep();
    }
    void update(float t) override { note(num(t)); }

    std::function<void()> onStep;  // runs after each step's update

private:
    void note(const std::string& what) {
        if (events_) events_->push_back(name_ + " " + what);
    }
    std::string name_;
    Events* events_;
};

inline tv::RefPtr<Probe> probe(const char* name, float d, Events* events) {
    return tv::make<Probe>(name, d, events);
}

// A node that counts its deaths.
class Node : public TarvoNode {
public:
    explicit Node(int* deaths = nullptr) : deaths_(deaths) {}
    ~Node() override {
        if (deaths_) ++*deaths_;
    }
    void callback() { ++calls; }
    void callbackN(TarvoNode* n) { seen.push_back(n); }
    void stopAll(TarvoNode* n) { n->stopAllActions(); }
    void callbackND(TarvoNode* n, void* d) {
        seen.push_back(n);
        data.push_back(d);
    }
    int calls = 0;
    std::vector<TarvoNode*> seen;
    std::vector<void*> data;

private:
    int* deaths_;
};

inline tv::RefPtr<Node> node(int* deaths = nullptr) { return tv::make<Node>(deaths); }

class ColorNode : public TarvoNode, public TarvoNodeRGBA {
public:
    tvColor3B color() const override { return color_; }
    void setColor(tvColor3B c) override { color_ = c; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    tvColor3B color_ = tvWHITE;
    uint8_t opacity_ = 255;
};

// A frame: any reference-counted object.
class Frame : public tv::Ref {};

class Animation : public tv::Ref, public TarvoAnimation {
public:
    Animation(float delay, int frames) : delay_(delay) {
        for (int i = 0; i < frames; ++i) frames_.push_back(tv::make<Frame>());
    }
    const std::string& name() const override { return name_; }
    float delay() const override { return delay_; }
    const std::vector<tv::RefPtr<tv::Ref>>& frames() const override { return frames_; }

private:
    std::string name_ = "walk";
    float delay_;
    std::vector<tv::RefPtr<tv::Ref>> frames_;
};

// Shows a frame object; counts how often one was set.
class FramesNode : public TarvoNode, public TarvoNodeFrames {
public:
    void setDisplayFrame(tv::Ref* frame) override {
        shown = frame;
        ++sets;
    }
    void setDisplayFrame(const std::string&, int) override {}
    bool isFrameDisplayed(tv::Ref* frame) const override { return shown.get() == frame; }
    tv::RefPtr<tv::Ref> displayFrame() override { return shown; }
    void addAnimation(TarvoAnimation*) override {}
    TarvoAnimation* animationByName(const std::string&) override { return nullptr; }

    tv::RefPtr<tv::Ref> shown;
    int sets = 0;
};

// Drives an action the way the manager does: target, start, then steps until done.
inline void run(Action* a, TarvoNode* target, const std::vector<float>& deltas) {
    a->setTarget(target);
    a->start();
    for (float dt : deltas) {
        a->step(dt);
        if (a->isDone()) {
            a->stop();
            return;
        }
    }
}

// The singletons live for the whole test program; each test starts without them.
class ActionFixture : public ::testing::Test {
protected:
    void TearDown() override {
        ActionManager::releaseShared();
        Scheduler::releaseShared();
    }
    ActionManager* manager() { return ActionManager::sharedManager(); }
};

}  // namespace action_test
