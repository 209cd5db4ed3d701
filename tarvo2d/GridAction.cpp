// GridAction, its grid kinds, the amplitude decorators, ReuseGrid and StopGrid.
#include "GridAction.h"

#include <cmath>

#include "ActionSupport.h"
#include "Exception.h"
#include "TarvoNode.h"

// GridAction

tv::RefPtr<GridAction> GridAction::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<GridAction>(gridSize, d);
}

// The grid size is kept for grid(), which builds the grid at start. The duration goes through
// IntervalAction, which turns 0 into 1e-8.
GridAction::GridAction(tvGridSize gridSize, float d) : IntervalAction(d), gridSize_(gridSize) {}

// The copy is built from the size and the duration alone.
tv::RefPtr<Action> GridAction::copy() const { return tv::make<GridAction>(gridSize_, duration_); }

// Example: after ReuseGrid(1) on an active 10x10 Grid3D, a 10x10 Grid3DAction takes the reuse
// branch and calls reuse(). A TiledGrid3DAction, or a Grid3DAction of another size, raises "Cannot
// reuse grid" instead.
void GridAction::start() {
    IntervalAction::start();
    // grid() is called in both branches. In the reuse branch the new grid only serves the class
    // comparison and is dropped when newGrid goes out of scope.
    tv::RefPtr<GridBase> newGrid = grid();
    GridBase* targetGrid = target_->grid();
    if (targetGrid && targetGrid->reuseGrid() > 0) {
        tvGridSize size = targetGrid->gridSize();
        if (targetGrid->active() && size.x == gridSize_.x && size.y == gridSize_.y &&
            newGrid->isKindOfClassOf(targetGrid)) {
            targetGrid->reuse();
        } else {
            tv::raise("GridBase", "Cannot reuse grid");
        }
    } else {
        // The old grid is deactivated before it is replaced, and the new grid is attached before
        // it is activated, so only the new grid ends up active on the node.
        if (targetGrid && targetGrid->active()) targetGrid->setActive(false);
        target_->setGrid(newGrid.get());
        newGrid->setActive(true);
    }
}

// The wrapper plays this action with 1 - t, and stopping the wrapper also stops this action.
tv::RefPtr<FiniteTimeAction> GridAction::reverse() { return ReverseTime::actionWithAction(this); }

// A plain GridAction therefore raises as soon as it starts, because start calls grid() first.
tv::RefPtr<GridBase> GridAction::grid() { tv::raise("GridBase", "Abstract class needs implementation"); }

// Grid3DAction

tv::RefPtr<Grid3DAction> Grid3DAction::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<Grid3DAction>(gridSize, d);
}
tv::RefPtr<Action> Grid3DAction::copy() const { return tv::make<Grid3DAction>(gridSize_, duration_); }
// Each start builds a fresh Grid3D of gridSize_ unless the reuse branch applies.
tv::RefPtr<GridBase> Grid3DAction::grid() { return Grid3D::gridWithSize(gridSize_); }

Grid3D* Grid3DAction::targetGrid() const {
    // The grid is looked up on every call, so these accessors only work once start has put a
    // Grid3D on the target.
    auto* g = dynamic_cast<Grid3D*>(target_->grid());
    TV_ASSERT_SELF(g != nullptr, "The target's grid is not a Grid3D");
    return g;
}
tvVertex3F Grid3DAction::vertex(tvGridSize pos) const { return targetGrid()->vertex(pos); }
tvVertex3F Grid3DAction::originalVertex(tvGridSize pos) const { return targetGrid()->originalVertex(pos); }
void Grid3DAction::setVertex(tvGridSize pos, tvVertex3F vertex) { targetGrid()->setVertex(pos, vertex); }

// TiledGrid3DAction

tv::RefPtr<TiledGrid3DAction> TiledGrid3DAction::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<TiledGrid3DAction>(gridSize, d);
}
tv::RefPtr<Action> TiledGrid3DAction::copy() const { return tv::make<TiledGrid3DAction>(gridSize_, duration_); }
tv::RefPtr<GridBase> TiledGrid3DAction::grid() { return TiledGrid3D::gridWithSize(gridSize_); }

TiledGrid3D* TiledGrid3DAction::targetGrid() const {
    // The same lookup as Grid3DAction::targetGrid, but for a TiledGrid3D installed by start.
    auto* g = dynamic_cast<TiledGrid3D*>(target_->grid());
    TV_ASSERT_SELF(g != nullptr, "The target's grid is not a TiledGrid3D");
    return g;
}
tvQuad3 TiledGrid3DAction::tile(tvGridSize pos) const { return targetGrid()->tile(pos); }
tvQuad3 TiledGrid3DAction::originalTile(tvGridSize pos) const { return targetGrid()->originalTile(pos); }
void TiledGrid3DAction::setTile(tvGridSize pos, const tvQuad3& coords) { targetGrid()->setTile(pos, coords); }

// Amplitude

namespace {
// dynamic_cast can cross from IntervalAction to the separate AmplitudeAction base when the
// object's class inherits both. Any other interval action raises here.
AmplitudeAction* amplitudeOf(IntervalAction* action) {
    auto* a = dynamic_cast<AmplitudeAction*>(action);
    if (!a) tv::raise("IntervalAction (Amplitude)", "Abstract class needs implementation");
    return a;
}
}  // namespace

float getAmplitudeRate(IntervalAction* action) { return amplitudeOf(action)->getAmplitudeRate(); }
void setAmplitudeRate(IntervalAction* action, float rate) { amplitudeOf(action)->setAmplitudeRate(rate); }

AmplitudeDecorator::AmplitudeDecorator(IntervalAction* action, float d) : IntervalAction(d), other_(action) {}

// The decorator starts first, then hands its target to the inner action and starts it, so the
// inner grid effect installs its grid on the same node.
void AmplitudeDecorator::start() {
    IntervalAction::start();
    other_->setTarget(target_);
    other_->start();
}

// The rate is set before the inner update so the update reads it. Example: AccelAmplitude with
// rate_ 2 at t = 0.5 gives pow(0.5, 2) = 0.25, then the inner action updates at 0.5. The inner
// action gets the decorator's own t, so the decorator's duration sets the pace.
void AmplitudeDecorator::update(float t) {
    setAmplitudeRate(other_.get(), std::pow(curve(t), rate_));
    other_->update(t);
}

tv::RefPtr<IntervalAction> AmplitudeDecorator::reversedInner() const {
    return actions_support::reversedInner(other_);
}
tv::RefPtr<IntervalAction> AmplitudeDecorator::copiedInner() const { return actions_support::copiedInner(other_); }

tv::RefPtr<AccelAmplitude> AccelAmplitude::actionWithAction(IntervalAction* action, float d) {
    return tv::make<AccelAmplitude>(action, d);
}
// The copy keeps rate_. reverse below builds a new decorator, which keeps the default rate of 1.
tv::RefPtr<Action> AccelAmplitude::copy() const {
    auto c = tv::make<AccelAmplitude>(copiedInner().get(), duration_);
    c->setRate(rate_);
    return c;
}
tv::RefPtr<FiniteTimeAction> AccelAmplitude::reverse() {
    return tv::make<AccelAmplitude>(reversedInner().get(), duration_);
}

tv::RefPtr<DeccelAmplitude> DeccelAmplitude::actionWithAction(IntervalAction* action, float d) {
    return tv::make<DeccelAmplitude>(action, d);
}
tv::RefPtr<Action> DeccelAmplitude::copy() const {
    auto c = tv::make<DeccelAmplitude>(copiedInner().get(), duration_);
    c->setRate(rate_);
    return c;
}
tv::RefPtr<FiniteTimeAction> DeccelAmplitude::reverse() {
    return tv::make<DeccelAmplitude>(reversedInner().get(), duration_);
}

tv::RefPtr<AccelDeccelAmplitude> AccelDeccelAmplitude::actionWithAction(IntervalAction* action, float d) {
    return tv::make<AccelDeccelAmplitude>(action, d);
}
tv::RefPtr<Action> AccelDeccelAmplitude::copy() const {
    auto c = tv::make<AccelDeccelAmplitude>(copiedInner().get(), duration_);
    c->setRate(rate_);
    return c;
}
tv::RefPtr<FiniteTimeAction> AccelDeccelAmplitude::reverse() {
    return tv::make<AccelDeccelAmplitude>(reversedInner().get(), duration_);
}
// Worked values: t = 0.25 gives f = 0.5 and a result of 0.5; t = 0.5 peaks at 1; t = 0.75 gives 1
// - 0.5 = 0.5; t = 1 gives 0.
float AccelDeccelAmplitude::curve(float t) const {
    float f = t * 2;
    return f <= 1 ? f : 1 - (f - 1);
}

// ReuseGrid, StopGrid

tv::RefPtr<ReuseGrid> ReuseGrid::actionWithTimes(int times) { return tv::make<ReuseGrid>(times); }
tv::RefPtr<Action> ReuseGrid::copy() const { return tv::make<ReuseGrid>(t_); }
// The count is added to, so two ReuseGrid(1) in a row leave 2 pending. Without a grid, or with an
// inactive one, nothing changes. A pending count makes the next GridAction::start take its reuse
// branch.
void ReuseGrid::start() {
    InstantAction::start();
    GridBase* g = target_->grid();
    if (g && g->active()) g->setReuseGrid(g->reuseGrid() + t_);
}

tv::RefPtr<StopGrid> StopGrid::action() { return tv::make<StopGrid>(); }
tv::RefPtr<Action> StopGrid::copy() const { return tv::make<StopGrid>(); }
// The grid stays attached and its reuse count is untouched. A later GridAction that finds reuses
// pending on this inactive grid raises; one that finds none replaces the grid.
void StopGrid::start() {
    InstantAction::start();
    GridBase* g = target_->grid();
    if (g && g->active()) g->setActive(false);
}
