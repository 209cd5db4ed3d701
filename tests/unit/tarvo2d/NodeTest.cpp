/*
 * Tests TarvoNode through a small subclass that exposes its transform cache flags and records
 * timer calls and destructor runs. Each test builds a little tree and drives it through the shared
 * Scheduler and ActionManager, which TearDown releases so no timer or action carries over into the
 * next test. The tests cover child ordering by z, refused requests that must raise an
 * AssertionFailure naming the refusing node, cached and inverted transforms, timers across onEnter
 * and onExit, which reference keeps a node alive, and changes to the children during a walk over
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Exception.h"
#include "Scheduler.h"
#include "TarvoNode.h"

namespace {

// Exposes the cache flags and counts timer calls and deaths.
class Node : public TarvoNode {
public:
    // The deaths pointer is optional; when given, the destructor increments it, so a test can see
    // the moment the last reference to the node goes.
    explicit Node(int* deaths = nullptr) : deaths_(deaths) {}
    ~Node() override {
        if (deaths_) ++*deaths_;
    }
    // Both flags belong to TarvoNode; these accessors only read them so the tests can tell whether
    // a setter touched the caches.
    bool transformDirty() const { return isTransformDirty_; }
    bool inverseDirty() const { return isInverseDirty_; }
    // Each call appends the delta it received, so tests can count firings and check the time
    // passed to each one.
    void tick(float dt) { calls.push_back(dt); }
    std::vector<float> calls;

private:
    int* deaths_;
};

// Wraps a fresh Node in a RefPtr, so the test holds one reference and the tree or a timer may hold
// others.
tv::RefPtr<Node> make(int* deaths = nullptr) { return tv::RefPtr<Node>(new Node(deaths)); }

class NodeTest : public ::testing::Test {
protected:
    // Releasing both singletons here gives every test a fresh scheduler, so a timer scheduled in
    // one test can never fire in the next.
    void TearDown() override {
        ActionManager::releaseShared();
        Scheduler::releaseShared();
    }
};

TEST_F(NodeTest, ChildrenSortedByZThenInsertion) {
    auto parent = make();
    std::vector<tv::RefPtr<Node>> kids;
    // The z values 0, 2, 0 and -1 are added in that order, so two children share z 0 and the one
    // added last has the lowest z.
    for (int z : {0, 2, 0, -1}) {
        kids.push_back(make());
        parent->addChild(kids.back(), z);
    }
    // Sorted by z with ties in insertion order: kids[3] (z -1), then kids[0] and kids[2] (both z
    // 0, in the order they were added), then kids[1] (z 2).
    const std::vector<TarvoNode*> expected = {kids[3], kids[0], kids[2], kids[1]};
    ASSERT_EQ(parent->children().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(parent->children()[i].get(), expected[i]) << i;

    // Moving to a z a sibling already has puts the child after that sibling.
    parent->reorderChild(kids[1], 0);
    // After the move the z values are -1, 0, 0, 0, and kids[1] is now the last child with z 0, so
    // it goes to the end at index 3.
    EXPECT_EQ(parent->children()[3].get(), kids[1].get());
    EXPECT_EQ(kids[1]->zOrder(), 0);
    EXPECT_EQ(kids[1]->parent(), parent.get());
}

TEST_F(NodeTest, ConsistencyChecks) {
    struct Case {
        const char* what;
        int line;
        const char* text;
        std::function<void()> run;
        const TarvoNode* who = nullptr;  // the failing node; the parent when not given
    };
    auto parent = make(), child = make(), grandchild = make(), stranger = make();
    parent->addChild(child);
    child->addChild(grandchild);
    // Scale x now differs from scale y, which is what makes the scale() call after the table
    // throw.
    parent->setScaleX(2);
    // Each case gives the place in TarvoNode where the check is expected to report, its message,
    // and a call that must be refused before it changes anything.
    const Case cases[] = {
        {"look-up by invalid tag", 249, "Invalid tag", [&] { parent->getChildByTag(kNodeTagInvalid); }},
        {"remove by invalid tag", 315, "Invalid tag", [&] { parent->removeChildByTag(kNodeTagInvalid, true); }},
        {"nil child", 295, "Argument must be non-nil", [&] { parent->addChild(nullptr); }},
        {"nil child with z", 289, "Argument must be non-nil", [&] { parent->addChild(nullptr, 1); }},
        {"nil child with z and tag", 270, "Argument must be non-nil", [&] { parent->addChild(nullptr, 1, 2); }},
        {"child added twice", 271, "child already added. It can't be added again", [&] { stranger->addChild(child); },
         stranger.get()},
        {"node added to itself", 272, "A node can't be added to itself or to one of its descendants",
         [&] { stranger->addChild(stranger); }, stranger.get()},
        {"node added to its descendant", 272, "A node can't be added to itself or to one of its descendants",
         [&] { grandchild->addChild(parent); }, grandchild.get()},
        {"reorder a nil child", 393, "Child must be non-nil", [&] { parent->reorderChild(nullptr, 1); }},
        {"reorder a node that is not a child", 394, "Child must be a child of this node",
         [&] { parent->reorderChild(stranger, 1); }},
        {"schedule with a negative interval", 582, "Arguemnt must be positive",
         [&] { parent->schedule(TV_SEL(Node, tick), -0.5f); }},
        {"schedule with NaN", 582, "Arguemnt must be positive",
         [&] { parent->schedule(TV_SEL(Node, tick), std::nanf("")); }},
        {"schedule nothing", 581, "Argument must be non-nil", [&] { parent->schedule(tv::SEL_SCHEDULE()); }},
        {"run no action", 533, "Argument must be non-nil", [&] { parent->runAction(nullptr); }},
        {"stop action by invalid tag", 551, "Invalid tag", [&] { parent->stopActionByTag(kNodeTagInvalid); }},
        {"get action by invalid tag", 557, "Invalid tag", [&] { parent->getActionByTag(kNodeTagInvalid); }},
    };
    // Each case runs on its own; a call that returns normally is a failure, and a refusal is
    // checked for its file, place, text and node.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no assertion";
        } catch (const tv::AssertionFailure& e) {
            EXPECT_EQ(e.file(), "tarvo2d/TarvoNode");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.text(), c.text);
            // The node whose method made the check, as its description shows it, also in the one
            // line the program prints when the failure ends it.
            const TarvoNode* who = c.who ? c.who : parent.get();
            // The node is the parent unless the case names another: for the refused addChild calls
            // it is the node that was asked to take the child.
            EXPECT_EQ(e.object(), who->description());
            EXPECT_NE(tv::failureLine(e).find(who->description()), std::string::npos) << tv::failureLine(e);
        }
    }
    // The tree is untouched by the refused requests.
    EXPECT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(stranger->children().size(), 0u);
    EXPECT_EQ(grandchild->children().size(), 0u);
    EXPECT_FALSE(parent->isScheduled("tick"));

    // Unlike the checks above, a differing scale is reported as a named tv::Exception rather than
    // an assertion.
    try {
        parent->scale();
        ADD_FAILURE() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), "TarvoNode scale:");
        EXPECT_EQ(e.reason(), "scaleX is different from scaleY");
    }
}

struct TransformCase {
    const char* what;
    bool relativeAnchor;
    tv::Point expected;
};

// The anchor (0.5, 0.5) times the content size (100, 50) gives an anchor of (50, 25), and the
// position (10.7, 20.2) is cut to (10, 20) in the cached transform. With a relative anchor the
// origin lands at (10 - 50, 20 - 25) = (-40, -5); without one it lands at the position itself.
TEST_F(NodeTest, CachedTransformTruncatesPositionAndAnchor) {
    const TransformCase cases[] = {
        {"relative anchor", true, {-40, -5}},
        {"origin at position", false, {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = make();
        n->setAnchorPoint({0.5f, 0.5f});
        n->setContentSize({100, 50});
        n->setPosition({10.7f, 20.2f});
        n->setRelativeAnchorPoint(c.relativeAnchor);
        tv::Point p = tv::pointApplyAffine({0, 0}, n->nodeToParentTransform());
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        // Mapping the result back through the inverse must give the origin again, so the inverse
        // is built from the same cut values as the forward transform.
        tv::Point back = tv::pointApplyAffine(p, n->parentToNodeTransform());
        EXPECT_NEAR(back.x, 0, 1e-4);
        EXPECT_NEAR(back.y, 0, 1e-4);
    }
}

TEST_F(NodeTest, SettersTouchTheCachesOnlyWhenTheyChangeSomething) {
    auto n = make();
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize({10, 10});
    // Asking for both transforms clears both dirty flags, so the checks below start from clean
    // caches.
    n->nodeToParentTransform();
    n->parentToNodeTransform();
    ASSERT_FALSE(n->transformDirty());
    // These repeat the values already set, and vertex z does not affect the 2D transform, so none
    // of these calls may mark a cache dirty.
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize({10, 10});
    n->setVertexZ(5);
    EXPECT_FALSE(n->transformDirty());
    EXPECT_FALSE(n->inverseDirty());
    // A real change marks both caches dirty, because the inverse depends on the forward transform.
    n->setRotation(90);
    EXPECT_TRUE(n->transformDirty());
    EXPECT_TRUE(n->inverseDirty());
}

TEST_F(NodeTest, WorldTransformsComposeFromTheRoot) {
    auto root = make(), mid = make(), leaf = make();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition({100, 0});
    mid->setRotation(90);  // clockwise on screen: (1, 0) goes to (0, -1)
    leaf->setPosition({10, 0});
    // The leaf's origin sits at (10, 0) in mid's space; mid's 90 degree turn takes it to (0, -10),
    // and root's position adds (100, 0), giving (100, -10).
    tv::Point w = leaf->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, -10, 1e-4);
    // The inverse chain must bring the world point back to the leaf's origin.
    tv::Point n = leaf->convertToNodeSpace(w);
    EXPECT_NEAR(n.x, 0, 1e-4);
    EXPECT_NEAR(n.y, 0, 1e-4);
}

TEST_F(NodeTest, EnteringActivatesTimersAndLeavingKeepsTheirCount) {
    auto parent = make(), child = make();
    child->schedule(TV_SEL(Node, tick), 0);
    child->schedule(TV_SEL(Node, tick), 5);  // already scheduled: keeps the first interval
    EXPECT_EQ(child->timerFor("tick")->interval(), 0);
    Scheduler* s = Scheduler::sharedScheduler();
    // The timer is only recorded while the child is not running, so this tick does not call the
    // child.
    s->tick(0.1f);
    EXPECT_TRUE(child->calls.empty());  // not running: only recorded

    // The parent enters first, so the child is entered by addChild itself rather than by a later
    // walk over the children.
    parent->onEnter();
    parent->addChild(child);  // a running parent enters the child at once
    EXPECT_TRUE(child->isRunning());
    // With interval 0 the timer fires on every tick, so two ticks give two calls.
    s->tick(0.1f);
    s->tick(0.1f);
    EXPECT_EQ(child->calls.size(), 2u);

    // Leaving the tree stops the child's timers, so the tick that follows adds no call.
    parent->onExit();
    EXPECT_FALSE(child->isRunning());
    s->tick(0.1f);
    EXPECT_EQ(child->calls.size(), 2u);
    parent->onEnter();
    s->tick(0.25f);
    ASSERT_EQ(child->calls.size(), 3u);
    EXPECT_FLOAT_EQ(child->calls[2], 0.25f);  // the timer resumed where it stood, not from scratch
}

TEST_F(NodeTest, TimerHeldNodeSurvivesItsOwnUnscheduleAndDiesAtTheNextTick) {
    int deaths = 0;
    // The raw pointer carries no reference of its own; the node lives only while the parent or the
    // timer holds it.
    Node* raw = new Node(&deaths);
    {
        auto parent = make();
        parent->onEnter();
        parent->addChild(raw);
        raw->schedule(TV_SEL(Node, tick));
        Scheduler::sharedScheduler()->tick(0.1f);
        parent->removeChild(raw, false);  // exits: timer queued for removal, node kept by it
    }
    // The parent is gone and the child has been removed, yet the queued timer still keeps the node
    // alive.
    EXPECT_EQ(deaths, 0);
    raw->unschedule(TV_SEL(Node, tick));  // the dictionary let go; the scheduler's queue holds it
    EXPECT_EQ(deaths, 0);
    // The tick empties the removal queue, which drops the last reference and destroys the node.
    Scheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(deaths, 1);

    // Not running: the dictionary's timer is the last owner; unschedule must not free the
    // node under its own feet.
    deaths = 0;
    // This node never enters a tree, so its timer stays in the node's own dictionary rather than
    // in the scheduler's queue.
    Node* lone = new Node(&deaths);
    lone->schedule(TV_SEL(Node, tick));
    {
        tv::RefPtr<Node> hold(lone);
    }  // now only the timer holds it
    EXPECT_EQ(deaths, 0);
    lone->unschedule(TV_SEL(Node, tick));
    EXPECT_EQ(deaths, 1);
}

TEST_F(NodeTest, CleanupForgetsTimersAndFreeingCleansUpChildren) {
    int deaths = 0;
    auto parent = make();
    {
        auto child = make(&deaths);
        child->schedule(TV_SEL(Node, tick));  // the timer holds the child
        // Now both the parent and the timer hold the child, and the test's own reference ends with
        // the block.
        parent->addChild(child);
    }
    parent = nullptr;  // cleans the child up, which drops its timer and so the child
    EXPECT_EQ(deaths, 1);
}

// A child that changes its parent's children while the parent walks them.
class Meddler : public TarvoNode {
public:
    // Calling the base onEnter first means the node is entered before it meddles.
    void onEnter() override {
        TarvoNode::onEnter();
        // This adds a child to the parent while the parent is still walking its children to enter
        // them.
        parent()->addChild(TarvoNode::node());
    }
};

TEST_F(NodeTest, ChangingChildrenDuringAWalkIsDetected) {
    auto parent = make();
    parent->addChild(tv::RefPtr<Meddler>(new Meddler()));
    try {
        // The parent's walk over its children sees the list change under it and throws instead of
        // continuing.
        parent->onEnter();
        FAIL() << "no exception";
    } catch (const tv::Exception& e) {
        EXPECT_EQ(e.name(), tv::kCollectionMutated);
    }
}

TEST_F(NodeTest, DescriptionAndTagLookUp) {
    auto parent = make(), a = make(), b = make();
    // Both children get tag 7, so a look-up by tag returns the first one added.
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), a.get());
    // Removing by tag takes out only that first match, which leaves b as the one found next.
    parent->removeChildByTag(7, true);
    EXPECT_EQ(parent->getChildByTag(7), b.get());
    parent->removeChildByTag(99, true);  // no such tag: nothing happens
    EXPECT_EQ(parent->children().size(), 1u);
    std::string d = b->description();
    // An rfind anchored at position 0 checks that the description starts with the prefix.
    EXPECT_EQ(d.rfind("<Node = ", 0), 0u) << d;
    EXPECT_NE(d.find(" | Tag = 7>"), std::string::npos) << d;
}

}  // namespace
