#pragma once
// The base of everything in the scene graph: placement (position, anchor, scale, rotation, z),
// visibility, tag, z-ordered children, a weak parent, an optional camera and grid, its own
// scheduled callbacks, and the actions the action manager keeps for it.
#include <map>
#include <string>
#include <vector>

#include "Ref.h"
#include "Selector.h"
#include "Types.h"

class Action;
class Camera;
class GridBase;
class Timer;
namespace platform {
class Touch;
}

inline constexpr int kNodeTagInvalid = -1;

// Pushes the engine's model-view matrix and pops it on every way out of the scope, an exception's too, so
// a draw that fails leaves the matrix stack as it found it.
class ScopedMatrix {
public:
    ScopedMatrix();
    ~ScopedMatrix();
    ScopedMatrix(const ScopedMatrix&) = delete;
    ScopedMatrix& operator=(const ScopedMatrix&) = delete;
};

class TarvoNode : public tv::Ref {
public:
    static tv::RefPtr<TarvoNode> node();
    TarvoNode();
    ~TarvoNode() override;

    virtual std::string description() const;

    // Placement.
    float rotation() const { return rotation_; }
    virtual void setRotation(float r);
    float scaleX() const { return scaleX_; }
    virtual void setScaleX(float s);
    float scaleY() const { return scaleY_; }
    virtual void setScaleY(float s);
    // Raises "TarvoNode scale:" when the two scales differ.
    float scale() const;
    virtual void setScale(float s);
    tv::Point position() const { return position_; }
    virtual void setPosition(tv::Point p) {
        position_ = p;
        isTransformDirty_ = isInverseDirty_ = true;
    }
    bool relativeAnchorPoint() const { return relativeAnchorPoint_; }
    virtual void setRelativeAnchorPoint(bool r);
    tv::Point anchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(tv::Point p);
    tv::Size contentSize() const { return contentSize_; }
    virtual void setContentSize(tv::Size s);
    tv::Point transformAnchor() const { return transformAnchor_; }
    float vertexZ() const { return vertexZ_; }
    virtual void setVertexZ(float z) { vertexZ_ = z; }
    bool visible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    int tag() const { return tag_; }
    virtual void setTag(int t) { tag_ = t; }
    void* userData() const { return userData_; }
    void setUserData(void* d) { userData_ = d; }
    TarvoNode* parent() const { return parent_; }
    virtual void setParent(TarvoNode* p) { parent_ = p; }
    int zOrder() const { return zOrder_; }
    bool isRunning() const { return isRunning_; }
    GridBase* grid() const { return grid_.get(); }
    void setGrid(GridBase* g);
    // Made on first request.
    Camera* camera();
    Camera* cameraIfExists() const { return camera_.get(); }
    // In z order, equal z in order of arrival. Children are appended as they come and put in order
    // the first time the list is read, so adding N children costs N log N, not N squared.
    const std::vector<tv::RefPtr<TarvoNode>>& children() const {
        if (sortedChildren_ != children_.size()) sortChildren();
        return children_;
    }

    // Children.
    virtual TarvoNode* addChild(TarvoNode* child);
    virtual TarvoNode* addChild(TarvoNode* child, int z);
    virtual TarvoNode* addChild(TarvoNode* child, int z, int tag);
    virtual void reorderChild(TarvoNode* child, int z);
    virtual void removeChild(TarvoNode* child, bool cleanup);
    void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    TarvoNode* getChildByTag(int tag) const;

    // Life cycle.
    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish();
    virtual void cleanup();

    // Drawing.
    virtual void visit();
    virtual void transform();
    void transformAncestors();
    virtual void draw() {}
    // Whether draw() sets GL state only through the engine's GL cache (GLCache.h); any other
    // draw gets GL at rest and must leave it so. A plain node draws nothing; a subclass that
    // draws says so itself.
    virtual bool drawsThroughGLCache() const;
    // Whether draw() draws the children too (an atlas sprite manager): the visit then runs only
    // draw, never the children's own visit.
    virtual bool drawsChildren() const { return false; }

    // Affine transforms for hit tests and point conversion.
    tv::AffineTransform nodeToParentTransform();
    tv::AffineTransform parentToNodeTransform();
    tv::AffineTransform nodeToWorldTransform();
    tv::AffineTransform worldToNodeTransform();
    tv::Point convertToNodeSpace(tv::Point worldPoint);
    tv::Point convertToWorldSpace(tv::Point nodePoint);
    tv::Point convertToNodeSpaceAR(tv::Point worldPoint);
    tv::Point convertToWorldSpaceAR(tv::Point nodePoint);
    tv::Point convertTouchToNodeSpace(const platform::Touch* touch);
    tv::Point convertTouchToNodeSpaceAR(const platform::Touch* touch);

    // Timers.
    void schedule(tv::SEL_SCHEDULE selector);
    void schedule(tv::SEL_SCHEDULE selector, float interval);
    void unschedule(tv::SEL_SCHEDULE selector);
    bool isScheduled(const char* selectorName) const { return scheduledSelectors_.count(selectorName) != 0; }
    Timer* timerFor(const char* selectorName) const;

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    int numberOfRunningActions();

protected:
    void insertChild(TarvoNode* child, int z);
    void detachChild(TarvoNode* child, bool cleanup);
    void setZOrder(int z) { zOrder_ = z; }
    void setTransformAnchor(tv::Point a);
    void activateTimers();
    void deactivateTimers();
    // Throws when the children list changed since the walk started.
    void checkUnchanged(uint64_t mutationsAtStart) const;
    uint64_t childrenMutations() const { return childrenMutations_; }
    // For a subclass that keeps something in step with its children: called once a child has
    // joined the list (before its onEnter runs) and once one has left it (after its onExit and
    // cleanup ran), whichever call added or removed it. The list need not be in order yet; a
    // hook must not add or remove children.
    virtual void childAdded(TarvoNode*) {}
    virtual void childRemoved(TarvoNode*) {}
    void reserveChildren(size_t n) { children_.reserve(n); }

    float rotation_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    tv::Point position_;
    bool relativeAnchorPoint_ = true;
    tv::Point transformAnchor_;
    tv::Point anchorPoint_;
    tv::Size contentSize_;
    tv::AffineTransform transform_;
    tv::AffineTransform inverse_;
    bool isTransformDirty_ = true;
    bool isInverseDirty_ = true;
    // For a subclass that draws from its own copy of the geometry (an atlas sprite's corners):
    // set by its geometry setters, cleared when it has redrawn the copy. It sits beside the
    // node's own flags, in what would be padding, so moving such a node writes one place.
    bool geometryDirty_ = true;
    float vertexZ_ = 0;
    bool visible_ = true;
    tv::RefPtr<Camera> camera_;
    tv::RefPtr<GridBase> grid_;
    int zOrder_ = 0;
    bool isRunning_ = false;
    TarvoNode* parent_ = nullptr;
    int tag_ = kNodeTagInvalid;
    // Ordered by selector name, the dictionary's own order.
    std::map<std::string, tv::RefPtr<Timer>> scheduledSelectors_;
    void* userData_ = nullptr;

private:
    // Puts the children added or reordered since the last read after the ordered ones: a stable
    // sort of the new tail merged into the ordered prefix, so ties keep their order of arrival.
    void sortChildren() const;
    // The list as it is stored; every reader goes through children().
    std::vector<tv::RefPtr<TarvoNode>>& childList() const {
        children();
        return children_;
    }

    // Only children_[0, sortedChildren_) is known to be in order.
    mutable std::vector<tv::RefPtr<TarvoNode>> children_;
    mutable size_t sortedChildren_ = 0;
    uint64_t childrenMutations_ = 0;
};
