#pragma once
// Grid actions: interval actions that put a grid on their target when they start and move its
// vertices or tiles on each update, so the node is drawn distorted. GridAction is the base;
// Grid3DAction works on a Grid3D and TiledGrid3DAction on a TiledGrid3D (the tile effects are in
// TileEffects.h). Three decorators drive an inner effect's amplitude over time; ReuseGrid lets
// the next effects start from the shape the grid has, StopGrid stops drawing through the grid.
#include "GridBase.h"
#include "InstantAction.h"
#include "IntervalAction.h"

class GridAction : public IntervalAction {
public:
    static tv::RefPtr<GridAction> actionWithSize(tvGridSize gridSize, float d);
    GridAction(tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    // Installs a new grid on the target (deactivating the old one), or, when the target's grid
    // has reuses pending, reuses that grid instead: it must be active, of this action's size and
    // class, else "GridBase" / "Cannot reuse grid".
    void start() override;
    // A ReverseTime over this very action.
    tv::RefPtr<FiniteTimeAction> reverse() override;
    // A new grid of this action's kind; abstract here ("GridBase" / "Abstract class needs
    // implementation").
    virtual tv::RefPtr<GridBase> grid();

    tvGridSize gridSize() const { return gridSize_; }
    void setGridSize(tvGridSize s) { gridSize_ = s; }

protected:
    tvGridSize gridSize_;
};

class Grid3DAction : public GridAction {
public:
    static tv::RefPtr<Grid3DAction> actionWithSize(tvGridSize gridSize, float d);
    using GridAction::GridAction;

    tv::RefPtr<Action> copy() const override;
    tv::RefPtr<GridBase> grid() override;

    // The target's grid's vertices.
    tvVertex3F vertex(tvGridSize pos) const;
    tvVertex3F originalVertex(tvGridSize pos) const;
    void setVertex(tvGridSize pos, tvVertex3F vertex);

protected:
    // Fails the consistency check when the target's grid is not a Grid3D.
    Grid3D* targetGrid() const;
};

class TiledGrid3DAction : public GridAction {
public:
    static tv::RefPtr<TiledGrid3DAction> actionWithSize(tvGridSize gridSize, float d);
    using GridAction::GridAction;

    tv::RefPtr<Action> copy() const override;
    tv::RefPtr<GridBase> grid() override;

    // The target's grid's tiles.
    tvQuad3 tile(tvGridSize pos) const;
    tvQuad3 originalTile(tvGridSize pos) const;
    void setTile(tvGridSize pos, const tvQuad3& coords);

protected:
    // Fails the consistency check when the target's grid is not a TiledGrid3D.
    TiledGrid3D* targetGrid() const;
};

// An action whose strength a decorator can drive. Interval actions without it answer the two
// operations below with "IntervalAction (Amplitude)" / "Abstract class needs implementation".
class AmplitudeAction {
public:
    virtual ~AmplitudeAction() = default;
    virtual float getAmplitudeRate() const = 0;
    virtual void setAmplitudeRate(float rate) = 0;
};
float getAmplitudeRate(IntervalAction* action);
void setAmplitudeRate(IntervalAction* action, float rate);

// The decorators: each update sets the inner action's amplitude rate to powf(f, rate) and then
// updates it at t. The inner action is started with the decorator and never stopped.
class AmplitudeDecorator : public IntervalAction {
public:
    AmplitudeDecorator(IntervalAction* action, float d);

    void start() override;
    void update(float t) override;

    float rate() const { return rate_; }
    void setRate(float r) { rate_ = r; }
    IntervalAction* innerAction() const { return other_.get(); }

protected:
    virtual float curve(float t) const = 0;
    // The inner action's reverse, which must be an interval action.
    tv::RefPtr<IntervalAction> reversedInner() const;
    tv::RefPtr<IntervalAction> copiedInner() const;

    float rate_ = 1.0f;
    tv::RefPtr<IntervalAction> other_;
};

// f = t
class AccelAmplitude : public AmplitudeDecorator {
public:
    static tv::RefPtr<AccelAmplitude> actionWithAction(IntervalAction* action, float d);
    using AmplitudeDecorator::AmplitudeDecorator;
    tv::RefPtr<Action> copy() const override;
    // Over the inner reverse, same duration, rate 1.
    tv::RefPtr<FiniteTimeAction> reverse() override;

protected:
    float curve(float t) const override { return t; }
};

// f = 1 - t
class DeccelAmplitude : public AmplitudeDecorator {
public:
    static tv::RefPtr<DeccelAmplitude> actionWithAction(IntervalAction* action, float d);
    using AmplitudeDecorator::AmplitudeDecorator;
    tv::RefPtr<Action> copy() const override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

protected:
    float curve(float t) const override { return 1 - t; }
};

// f = 2t up to the middle, then back down to 0.
class AccelDeccelAmplitude : public AmplitudeDecorator {
public:
    static tv::RefPtr<AccelDeccelAmplitude> actionWithAction(IntervalAction* action, float d);
    using AmplitudeDecorator::AmplitudeDecorator;
    tv::RefPtr<Action> copy() const override;
    tv::RefPtr<FiniteTimeAction> reverse() override;

protected:
    float curve(float t) const override;
};

// Adds `times` to the target's active grid's pending reuses.
class ReuseGrid : public InstantAction {
public:
    static tv::RefPtr<ReuseGrid> actionWithTimes(int times);
    explicit ReuseGrid(int times) : t_(times) {}
    tv::RefPtr<Action> copy() const override;
    void start() override;
    int times() const { return t_; }

private:
    int t_;
};

// Deactivates the target's grid: the node draws normally again (the grid stays attached).
class StopGrid : public InstantAction {
public:
    static tv::RefPtr<StopGrid> action();
    tv::RefPtr<Action> copy() const override;
    void start() override;
};
