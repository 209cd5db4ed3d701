/*
 * Implements the scene-graph node. Placement values feed both a GL matrix walk (transform, visit)
 * and cached affine matrices for coordinate conversion, and the setters mark both caches stale.
 * Children are held by reference-counted pointers in one list: new children are appended, the
 * first sortedChildren_ entries are known to be in z order, and the rest are merged in lazily
 * before the list is read. onEnter, onExit and cleanup run down the tree while timers and actions
 * follow the running state. Every walk over the children records childrenMutations_ and raises
 * through checkUnchanged if the list changed during it.
 */
#include "TarvoNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "ActionManager.h"
#include "Camera.h"
#include "Director.h"
#include "Exception.h"
#include "GLCache.h"
#include "GLES.h"
#include "GridBase.h"
#include "Scheduler.h"
#include "View.h"

namespace {
constexpr const char* kFile = "tarvo2d/TarvoNode";

// True unless both coordinates are exactly zero; transform skips a translation for a zero vector.
bool nonZero(tv::Point p) { return p.x != 0 || p.y != 0; }
}  // namespace

tv::RefPtr<TarvoNode> TarvoNode::node() { return tv::RefPtr<TarvoNode>(new TarvoNode()); }

TarvoNode::TarvoNode() { children_.reserve(0); }

// The camera and grid go first. Each child then has its parent cleared and is cleaned up, and it
// is released only when kids is cleared.
TarvoNode::~TarvoNode() {
    camera_ = nullptr;
    grid_ = nullptr;
    // Children are cleaned up and let go; walk a moved-out list so nothing that runs in their
    // cleanup can reach a half-destroyed list.
    auto kids = std::move(childList());
    children_.clear();
    sortedChildren_ = 0;
    for (auto& c : kids) {
        c->setParent(nullptr);
        c->cleanup();
    }
    kids.clear();
    scheduledSelectors_.clear();
}

std::string TarvoNode::description() const {
    char buf[64];
    // The address is cut to its low 32 bits and printed as 8 hex digits, giving "<ClassName =
    // XXXXXXXX | Tag = n>".
    std::snprintf(buf, sizeof buf, " = %08X | Tag = %i>", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                  tag_);
    return "<" + className() + buf;
}

// Placement

void TarvoNode::setRotation(float r) {
    rotation_ = r;
    // Both caches go stale, so nodeToParentTransform and parentToNodeTransform rebuild on their
    // next call.
    isTransformDirty_ = isInverseDirty_ = true;
}
void TarvoNode::setScaleX(float s) {
    scaleX_ = s;
    isTransformDirty_ = isInverseDirty_ = true;
}
void TarvoNode::setScaleY(float s) {
    scaleY_ = s;
    isTransformDirty_ = isInverseDirty_ = true;
}
float TarvoNode::scale() const {
    // Only a uniform scale has one value; differing axes raise.
    if (scaleX_ != scaleY_) tv::raise("TarvoNode scale:", "scaleX is different from scaleY");
    return scaleX_;
}
void TarvoNode::setScale(float s) {
    scaleX_ = scaleY_ = s;
    isTransformDirty_ = isInverseDirty_ = true;
}
void TarvoNode::setRelativeAnchorPoint(bool r) {
    relativeAnchorPoint_ = r;
    isTransformDirty_ = isInverseDirty_ = true;
}
void TarvoNode::setAnchorPoint(tv::Point p) {
    // An unchanged value leaves the cached transforms valid.
    if (p == anchorPoint_) return;
    anchorPoint_ = p;
    // The transform anchor is the anchor point in content units: (0.5, 0.5) on 100 × 40 gives (50,
    // 20).
    setTransformAnchor({p.x * contentSize_.width, p.y * contentSize_.height});
}
void TarvoNode::setContentSize(tv::Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    // Resizing keeps the anchor point relative, so the transform anchor moves with it.
    setTransformAnchor({anchorPoint_.x * s.width, anchorPoint_.y * s.height});
}
void TarvoNode::setTransformAnchor(tv::Point a) {
    transformAnchor_ = a;
    isTransformDirty_ = isInverseDirty_ = true;
}

void TarvoNode::setGrid(GridBase* g) { grid_ = g; }

Camera* TarvoNode::camera() {
    // Made on first request; transform places the camera only once it exists.
    if (!camera_) camera_ = Camera::create();
    return camera_.get();
}

// Children

TarvoNode* TarvoNode::addChild(TarvoNode* child) {
    TV_ASSERT_SELF_AT(child != nullptr, kFile, 295, "Argument must be non-nil");
    // Keeps the child's own z and tag.
    return addChild(child, child->zOrder_, child->tag_);
}

TarvoNode* TarvoNode::addChild(TarvoNode* child, int z) {
    TV_ASSERT_SELF_AT(child != nullptr, kFile, 289, "Argument must be non-nil");
    return addChild(child, z, child->tag_);
}

// After the checks the order is: place the child in the list, set its tag and parent, call
// childAdded, then enter it if this node is running, so the child is in the tree before its
// onEnter. Returns this node, not the child.
TarvoNode* TarvoNode::addChild(TarvoNode* child, int z, int tag) {
    TV_ASSERT_SELF_AT(child != nullptr, kFile, 270, "Argument must be non-nil");
    TV_ASSERT_SELF_AT(child->parent() == nullptr, kFile, 271, "child already added. It can't be added again");
    // A node inside its own subtree would be drawn, entered and freed in an endless loop.
    bool cycle = false;
    // Walks from this node up through its parents; the child being this node or any ancestor
    // counts as a cycle.
    for (const TarvoNode* n = this; n; n = n->parent_) {
        if (n == child) cycle = true;
    }
    TV_ASSERT_SELF_AT(!cycle, kFile, 272, "A node can't be added to itself or to one of its descendants");
    insertChild(child, z);
    child->setTag(tag);
    child->setParent(this);
    childAdded(child);
    if (isRunning_) child->onEnter();
    return this;
}

void TarvoNode::insertChild(TarvoNode* child, int z) {
    // The first add makes room for four children.
    if (children_.capacity() == 0) children_.reserve(4);
    // Appended, so that among equal z it comes after every sibling already there; the list stays
    // in order as long as z does not fall.
    const bool inOrder = sortedChildren_ == children_.size() && (children_.empty() || children_.back()->zOrder_ <= z);
    child->setZOrder(z);
    children_.emplace_back(child);
    if (inOrder) sortedChildren_ = children_.size();
    // Every change to the list bumps the counter that the walks check.
    ++childrenMutations_;
}

// Merges the tail that starts at sortedChildren_ into the ordered prefix. Ties keep their arrival
// order.
void TarvoNode::sortChildren() const {
    auto byZ = [](const tv::RefPtr<TarvoNode>& a, const tv::RefPtr<TarvoNode>& b) { return a->zOrder_ < b->zOrder_; };
    const auto begin = children_.begin();
    const auto mid = begin + static_cast<std::ptrdiff_t>(sortedChildren_);
    if (children_.end() - mid == 1) {
        // One new child (the common case of a read after each add): put it after its equal z.
        auto at = std::upper_bound(begin, mid, *mid, byZ);
        std::rotate(at, mid, children_.end());
    } else {
        // Comparing the pointers would fetch each child's z from memory at every step; compact
        // (z, position) keys are read once and sorted in cache. The position breaks ties, so the
        // order is stable and the ordered prefix stays ahead of equal z that came later.
        struct Key {
            int z;
            uint32_t at;
        };
        const size_t n = children_.size();
        std::vector<Key> keys(n);
        for (size_t i = 0; i < n; ++i) keys[i] = {children_[i]->zOrder_, static_cast<uint32_t>(i)};
        auto less = [](Key a, Key b) { return a.z < b.z || (a.z == b.z && a.at < b.at); };
        const auto keysMid = keys.begin() + static_cast<std::ptrdiff_t>(sortedChildren_);
        // z is usually a handful of small values: then a counting sort, which keeps arrival order
        // by itself, costs O(n) instead of O(n log n).
        const auto [lo, hi] = std::minmax_element(keysMid, keys.end(), [](Key a, Key b) { return a.z < b.z; });
        const int64_t range = static_cast<int64_t>(hi->z) - lo->z + 1;
        const auto tail = static_cast<int64_t>(keys.end() - keysMid);
        // A counting sort is used when the tail's z span is at most twice the tail length plus
        // 256; for example, ten children with z from -1 to 1 have a span of 3. Otherwise the tail
        // is comparison sorted.
        if (range <= 2 * tail + 256) {
            const int base = lo->z;
            std::vector<uint32_t> start(static_cast<size_t>(range) + 1, 0);
            for (auto k = keysMid; k != keys.end(); ++k) ++start[static_cast<size_t>(k->z - base) + 1];
            for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
            std::vector<Key> counted(static_cast<size_t>(tail));
            // Tail keys are visited in increasing position, so each z bucket fills in arrival
            // order. After the prefix sum, start[v] is the first slot for the z value base + v.
            for (auto k = keysMid; k != keys.end(); ++k) counted[start[static_cast<size_t>(k->z - base)]++] = *k;
            std::copy(counted.begin(), counted.end(), keysMid);
        } else {
            std::sort(keysMid, keys.end(), less);
        }
        // Every prefix key has a smaller position than any tail key, so among equal z the merge
        // keeps the prefix entries first.
        std::inplace_merge(keys.begin(), keysMid, keys.end(), less);
        std::vector<tv::RefPtr<TarvoNode>> ordered;
        ordered.reserve(children_.capacity());
        // Children are moved out by their recorded positions into a new list with the same
        // capacity, which then replaces the old one.
        for (const Key& k : keys) ordered.push_back(std::move(children_[k.at]));
        children_.swap(ordered);
    }
    sortedChildren_ = children_.size();
}

void TarvoNode::reorderChild(TarvoNode* child, int z) {
    TV_ASSERT_SELF_AT(child != nullptr, kFile, 393, "Child must be non-nil");
    auto& kids = childList();
    auto it = std::find_if(kids.begin(), kids.end(), [child](const tv::RefPtr<TarvoNode>& c) { return c.get() == child; });
    TV_ASSERT_SELF_AT(it != kids.end(), kFile, 394, "Child must be a child of this node");
    // keep holds the child's reference across the erase; insertChild then appends it with the new
    // z, as if it were added last.
    tv::RefPtr<TarvoNode> keep = std::move(*it);
    kids.erase(it);
    // Every remaining child is taken as ordered, since the list came from childList.
    sortedChildren_ = kids.size();
    ++childrenMutations_;
    insertChild(child, z);
}

void TarvoNode::removeChild(TarvoNode* child, bool cleanup) {
    // A null child or one that is not a child here is ignored.
    if (!child) return;
    // Looking for the child needs no order (detachChild keeps a pending sort pending).
    bool found = std::any_of(children_.begin(), children_.end(),
                             [child](const tv::RefPtr<TarvoNode>& c) { return c.get() == child; });
    if (found) detachChild(child, cleanup);
}

void TarvoNode::removeChildByTag(int tag, bool cleanup) {
    TV_ASSERT_SELF_AT(tag != kNodeTagInvalid, kFile, 315, "Invalid tag");
    // Only the first child with the tag is removed.
    if (TarvoNode* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void TarvoNode::removeAllChildrenWithCleanup(bool cleanup) {
    auto& kids = childList();
    uint64_t start = childrenMutations_;
    // First pass: each child gets onExit (if running), then cleanup (if asked), then a cleared
    // parent, and the list must stay unchanged throughout.
    for (size_t i = 0; i < kids.size(); ++i) {
        TarvoNode* c = kids[i].get();
        if (isRunning_) c->onExit();
        if (cleanup) c->cleanup();
        c->setParent(nullptr);
        checkUnchanged(start);
    }
    // Last first, each out of the list before its hook runs; they are let go once it is empty.
    std::vector<tv::RefPtr<TarvoNode>> dying;
    dying.reserve(kids.size());
    ++childrenMutations_;
    while (!kids.empty()) {
        dying.push_back(std::move(kids.back()));
        kids.pop_back();
        sortedChildren_ = kids.size();
        // childRemoved sees each child after the list no longer holds it.
        childRemoved(dying.back().get());
    }
    // References drop only here, after the list is empty.
    dying.clear();
}

void TarvoNode::detachChild(TarvoNode* child, bool cleanup) {
    // keep holds a reference so the child survives the hooks and the erase below.
    tv::RefPtr<TarvoNode> keep(child);
    if (isRunning_) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Whatever ran in onExit or cleanup may have added children: erasing keeps the rest in their
    // order, and the ordered prefix loses the child if it was in it.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const tv::RefPtr<TarvoNode>& c) { return c.get() == child; });
    if (it != children_.end()) {
        // A child inside the ordered prefix shrinks the prefix by one; a child in the unsorted
        // tail leaves it as it is.
        if (static_cast<size_t>(it - children_.begin()) < sortedChildren_) --sortedChildren_;
        children_.erase(it);
        ++childrenMutations_;
        // childRemoved runs only if the child was still in the list after the hooks.
        childRemoved(child);
    }
}

TarvoNode* TarvoNode::getChildByTag(int tag) const {
    TV_ASSERT_SELF_AT(tag != kNodeTagInvalid, kFile, 249, "Invalid tag");
    // Returns the first child with the tag, in the order children() gives, or null.
    for (const auto& c : children()) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

void TarvoNode::checkUnchanged(uint64_t mutationsAtStart) const {
    // Any add, remove or reorder since the walk began raises kCollectionMutated.
    if (childrenMutations_ != mutationsAtStart) {
        tv::raise(tv::kCollectionMutated, "Collection <children of " + description() + "> was mutated while being enumerated.");
    }
}

// Life cycle

void TarvoNode::onEnter() {
    // self keeps this node alive if a child's onEnter drops the last other reference to it.
    tv::RefPtr<TarvoNode> self(this);
    auto& kids = childList();
    uint64_t start = childrenMutations_;
    for (size_t i = 0; i < kids.size(); ++i) {
        kids[i]->onEnter();
        checkUnchanged(start);
    }
    // Children enter first; only then do this node's timers and actions start and the node count
    // as running.
    activateTimers();
    isRunning_ = true;
}

void TarvoNode::onExit() {
    tv::RefPtr<TarvoNode> self(this);
    // The reverse of onEnter: this node stops its timers and actions and stops counting as running
    // before its children exit.
    deactivateTimers();
    isRunning_ = false;
    auto& kids = childList();
    uint64_t start = childrenMutations_;
    for (size_t i = 0; i < kids.size(); ++i) {
        kids[i]->onExit();
        checkUnchanged(start);
    }
}

void TarvoNode::onEnterTransitionDidFinish() {
    auto& kids = childList();
    uint64_t start = childrenMutations_;
    for (size_t i = 0; i < kids.size(); ++i) {
        kids[i]->onEnterTransitionDidFinish();
        checkUnchanged(start);
    }
}

void TarvoNode::cleanup() {
    tv::RefPtr<TarvoNode> self(this);
    // Actions are stopped, timers forgotten, then every child is cleaned up; the node stays with
    // its parent.
    stopAllActions();
    // Forgetting the timers may drop the last reference a timer held to this node; self keeps
    // it alive to the end of the call.
    auto timers = std::move(scheduledSelectors_);
    scheduledSelectors_.clear();
    timers.clear();
    auto& kids = childList();
    uint64_t start = childrenMutations_;
    for (size_t i = 0; i < kids.size(); ++i) {
        kids[i]->cleanup();
        checkUnchanged(start);
    }
}

// Drawing

ScopedMatrix::ScopedMatrix() { tv::glcache::pushMatrix(); }
// Pairs a push with a pop over a scope, so every return path of visit restores the matrix.
ScopedMatrix::~ScopedMatrix() { tv::glcache::popMatrix(); }

void TarvoNode::visit() {
    // An invisible node draws nothing, including its children.
    if (!visible_) return;
    tv::glcache::Walk walk;
    ScopedMatrix matrix;
    bool gridActive = grid_ && grid_->active();
    // With an active grid, beforeDraw runs in a Direct scope, and then the ancestors' transforms
    // are applied again from the root down before this node's own.
    if (gridActive) {
        {
            tv::glcache::Direct direct;
            grid_->beforeDraw();
        }
        transformAncestors();
    }
    transform();
    // The list is put in order before each walk starts, never during one.
    auto& kids = childList();
    // A node that draws its children itself is not walked into.
    const bool walkChildren = !drawsChildren();
    uint64_t start = childrenMutations_;
    size_t i = 0;
    // First walk: children with negative z, in order, stopping at the first z of 0 or more, so
    // they draw before this node.
    for (; walkChildren && i < kids.size(); ++i) {
        TarvoNode* c = kids[i].get();
        if (c->zOrder_ >= 0) break;
        c->visit();
        checkUnchanged(start);
    }
    // The node's own draw runs between the two walks, so it may change the children; the second
    // walk goes over the list as draw left it.
    if (drawsThroughGLCache()) {
        draw();
        tv::glcache::check(typeid(*this).name());
    } else {
        tv::glcache::Direct direct(typeid(*this).name());
        draw();
    }
    // Called only to put the list back in order after draw; the second walk reuses kids.
    childList();
    start = childrenMutations_;
    // The second walk starts from the front and skips negative z, so a negative-z child that draw
    // added is not drawn in this pass.
    for (size_t j = 0; walkChildren && j < kids.size(); ++j) {
        TarvoNode* c = kids[j].get();
        if (c->zOrder_ >= 0) c->visit();
        checkUnchanged(start);
    }
    if (gridActive) {
        tv::glcache::Direct direct;
        // afterDraw gets the camera, which is created here if the node had none.
        grid_->afterDraw(camera());
    }
}

// True only for the exact type, never for a subclass.
bool TarvoNode::drawsThroughGLCache() const { return typeid(*this) == typeid(TarvoNode); }

void TarvoNode::transform() {
    // With an active grid the camera is not placed here.
    if (!(grid_ && grid_->active()) && camera_) camera_->locate();
    const tv::Point a = transformAnchor_;
    const tv::Point p = position_;
    // The anchor offset of a relative anchor point and the move to the position are one
    // translation: vertexZ is applied once per transform, not once per step.
    float tx = 0, ty = 0;
    bool translate = false;
    // Example with anchor (10, 5) and position (100, 50): a relative anchor point gives one
    // translation of (100, 50), otherwise it is (110, 55). In both cases rotation and scale then
    // act about the anchor, and the last step moves back by (-10, -5).
    if (relativeAnchorPoint_ && nonZero(a)) {
        tx -= a.x;
        ty -= a.y;
        translate = true;
    }
    if (nonZero(a)) {
        tx += p.x + a.x;
        ty += p.y + a.y;
        translate = true;
    } else if (nonZero(p)) {
        tx += p.x;
        ty += p.y;
        translate = true;
    }
    if (translate) tv::glcache::translate(tx, ty, vertexZ_);
    if (rotation_ != 0) tv::glcache::rotate(-rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) tv::glcache::scale(scaleX_, scaleY_);
    if (nonZero(a)) tv::glcache::translate(-a.x, -a.y, 0);
}

void TarvoNode::transformAncestors() {
    if (parent_) {
        parent_->transformAncestors();
        parent_->transform();
    }
}

// Affine transforms

tv::AffineTransform TarvoNode::nodeToParentTransform() {
    // Returns the cached matrix until a setter marks it dirty.
    if (!isTransformDirty_) return transform_;
    tv::AffineTransform t = tv::AffineTransformIdentity;
    // Anchor and position are truncated toward zero. The steps match transform, and the anchor is
    // added only when the anchor point is not relative.
    float ax = std::trunc(transformAnchor_.x), ay = std::trunc(transformAnchor_.y);
    if (!relativeAnchorPoint_) t = tv::affineTranslate(t, ax, ay);
    t = tv::affineTranslate(t, std::trunc(position_.x), std::trunc(position_.y));
    // Degrees become negated radians: 90 gives -π/2.
    t = tv::affineRotate(t, rotation_ / 180.0f * (-tv::kPI));
    t = tv::affineScale(t, scaleX_, scaleY_);
    t = tv::affineTranslate(t, -ax, -ay);
    transform_ = t;
    isTransformDirty_ = false;
    return transform_;
}

tv::AffineTransform TarvoNode::parentToNodeTransform() {
    // Has its own flag because nodeToParentTransform clears only isTransformDirty_.
    if (isInverseDirty_) {
        inverse_ = tv::affineInvert(nodeToParentTransform());
        isInverseDirty_ = false;
    }
    return inverse_;
}

tv::AffineTransform TarvoNode::nodeToWorldTransform() {
    tv::AffineTransform t = nodeToParentTransform();
    // Concatenates each ancestor's parent transform in turn, from this node up to the root.
    for (TarvoNode* p = parent_; p; p = p->parent()) t = tv::affineConcat(t, p->nodeToParentTransform());
    return t;
}

// Inverted anew on each call; the world transforms are not cached.
tv::AffineTransform TarvoNode::worldToNodeTransform() { return tv::affineInvert(nodeToWorldTransform()); }

tv::Point TarvoNode::convertToNodeSpace(tv::Point p) { return tv::pointApplyAffine(p, worldToNodeTransform()); }
tv::Point TarvoNode::convertToWorldSpace(tv::Point p) { return tv::pointApplyAffine(p, nodeToWorldTransform()); }
// The AR variants measure from the transform anchor instead of the node's origin.
tv::Point TarvoNode::convertToNodeSpaceAR(tv::Point p) { return convertToNodeSpace(p) - transformAnchor_; }
tv::Point TarvoNode::convertToWorldSpaceAR(tv::Point p) { return convertToWorldSpace(p + transformAnchor_); }

tv::Point TarvoNode::convertTouchToNodeSpace(const platform::Touch* touch) {
    // The touch's location in its view is converted by the director, then taken into node space.
    tv::Point p = touch->locationInView(touch->view());
    p = Director::sharedDirector()->convertCoordinate(p);
    return convertToNodeSpace(p);
}

tv::Point TarvoNode::convertTouchToNodeSpaceAR(const platform::Touch* touch) {
    tv::Point p = touch->locationInView(touch->view());
    p = Director::sharedDirector()->convertCoordinate(p);
    return convertToNodeSpaceAR(p);
}

// Timers

void TarvoNode::schedule(tv::SEL_SCHEDULE selector) { schedule(selector, 0); }

void TarvoNode::schedule(tv::SEL_SCHEDULE selector, float interval) {
    TV_ASSERT_SELF_AT(static_cast<bool>(selector), kFile, 581, "Argument must be non-nil");
    TV_ASSERT_SELF_AT(interval >= 0, kFile, 582, "Arguemnt must be positive");
    // There is one timer per selector name. Scheduling the same selector again is ignored,
    // interval included. The scheduler gets the timer now only while the node runs; otherwise
    // activateTimers hands it over at onEnter.
    std::string key = selector.str();
    if (scheduledSelectors_.count(key)) return;
    tv::RefPtr<Timer> t = Timer::timerWithTarget(this, selector, interval);
    if (isRunning_) Scheduler::sharedScheduler()->scheduleTimer(t);
    scheduledSelectors_.emplace(key, t);
}

void TarvoNode::unschedule(tv::SEL_SCHEDULE selector) {
    // A null or unscheduled selector is ignored.
    if (!selector) return;
    auto it = scheduledSelectors_.find(selector.str());
    if (it == scheduledSelectors_.end()) return;
    // The timer may hold the last reference to this node: keep both alive until the scheduler
    // has been told.
    tv::RefPtr<TarvoNode> self(this);
    tv::RefPtr<Timer> t = it->second;
    scheduledSelectors_.erase(it);
    // The scheduler holds the timer only while the node runs, so only then is it told.
    if (isRunning_) Scheduler::sharedScheduler()->unscheduleTimer(t);
}

Timer* TarvoNode::timerFor(const char* selectorName) const {
    auto it = scheduledSelectors_.find(selectorName);
    return it == scheduledSelectors_.end() ? nullptr : it->second.get();
}

void TarvoNode::activateTimers() {
    if (!scheduledSelectors_.empty()) {
        Scheduler* s = Scheduler::sharedScheduler();
        for (auto& [name, t] : scheduledSelectors_) s->scheduleTimer(t);
    }
    // Actions resume along with the timers; deactivateTimers pauses both.
    ActionManager::sharedManager()->resumeAllActionsForTarget(this);
}

void TarvoNode::deactivateTimers() {
    if (!scheduledSelectors_.empty()) {
        Scheduler* s = Scheduler::sharedScheduler();
        for (auto& [name, t] : scheduledSelectors_) s->unscheduleTimer(t);
    }
    ActionManager::sharedManager()->pauseAllActionsForTarget(this);
}

// Actions

Action* TarvoNode::runAction(Action* action) {
    TV_ASSERT_SELF_AT(action != nullptr, kFile, 533, "Argument must be non-nil");
    // A node that is not running adds the action with that flag set, which matches the pause that
    // deactivateTimers applies.
    ActionManager::sharedManager()->addAction(action, this, !isRunning_);
    return action;
}
void TarvoNode::stopAllActions() {
    // Does nothing when instanceIfExists gives no manager.
    if (ActionManager* m = ActionManager::instanceIfExists()) m->removeAllActionsFromTarget(this);
}
void TarvoNode::stopAction(Action* action) { ActionManager::sharedManager()->removeAction(action); }
void TarvoNode::stopActionByTag(int tag) {
    TV_ASSERT_SELF_AT(tag != kNodeTagInvalid, kFile, 551, "Invalid tag");
    ActionManager::sharedManager()->removeActionByTag(tag, this);
}
Action* TarvoNode::getActionByTag(int tag) {
    TV_ASSERT_SELF_AT(tag != kNodeTagInvalid, kFile, 557, "Invalid tag");
    return ActionManager::sharedManager()->getActionByTag(tag, this);
}
int TarvoNode::numberOfRunningActions() { return ActionManager::sharedManager()->numberOfRunningActionsInTarget(this); }
