#pragma once
// Tile effects: grid actions on a TiledGrid3D. Each update writes tiles computed from the
// original tiles (the shape the grid had when the effect started). Tiles are visited for x from
// 0 to gx - 1 and, inside, y from 0 to gy - 1; a tile number k stands for tile (k / gy, k % gy).
//
// The random effects use the process-wide rand(); ShuffleTiles and TurnOffTiles reseed it with
// their seed at start unless the seed is -1. An effect made with actionWithSize keeps its other
// fields at zero (so a TurnOffTiles made so has seed 0).
#include <vector>

#include "GridAction.h"

// Every tile corner moved by random whole points in [-range, range) on x and y (and z), anew
// each update.
// A range of 0 or less leaves the tiles where they are.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static tv::RefPtr<ShakyTiles3D> actionWithRange(int range, bool shakeZ, tvGridSize gridSize, float d);
    static tv::RefPtr<ShakyTiles3D> actionWithSize(tvGridSize gridSize, float d);
    ShakyTiles3D(int range, bool shakeZ, tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;

protected:
    int randrange_;
    bool shakeZ_;
};

// Shakes the tiles once, at its first update, and leaves them there.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static tv::RefPtr<ShatteredTiles3D> actionWithRange(int range, bool shatterZ, tvGridSize gridSize, float d);
    static tv::RefPtr<ShatteredTiles3D> actionWithSize(tvGridSize gridSize, float d);
    ShatteredTiles3D(int range, bool shatterZ, tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    // Only the initialiser clears `once`: started again, the action does not shatter again.
    void update(float t) override;

protected:
    int randrange_;
    bool once_ = false;
    bool shatterZ_;
};

// One tile of ShuffleTiles: where it is now (in cells, relative to its own cell), its own cell,
// and the whole cells from its own cell to its destination.
struct ShuffleTile {
    tv::Point position;
    tv::Point startPosition;
    tvGridSize delta;
};

// Every tile slides from its own cell to the cell of a shuffled order.
class ShuffleTiles : public TiledGrid3DAction {
public:
    static tv::RefPtr<ShuffleTiles> actionWithSeed(int seed, tvGridSize gridSize, float d);
    static tv::RefPtr<ShuffleTiles> actionWithSize(tvGridSize gridSize, float d);
    ShuffleTiles(int seed, tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    // Fisher-Yates from the end, drawing exactly `count` random numbers.
    void shuffle(int* array, int count);
    tvGridSize getDelta(tvGridSize pos) const;
    void placeTile(tvGridSize pos, const ShuffleTile& t);

    int seed() const { return seed_; }
    const std::vector<int>& tilesOrder() const { return tilesOrder_; }
    const std::vector<ShuffleTile>& tiles() const { return tiles_; }

protected:
    int seed_;
    int tilesCount_ = 0;
    std::vector<int> tilesOrder_;
    std::vector<ShuffleTile> tiles_;
};

// Turns tiles off in a shuffled order: at t, the first (int)(count * t) of the order are off.
class TurnOffTiles : public TiledGrid3DAction {
public:
    static tv::RefPtr<TurnOffTiles> actionWithSeed(int seed, tvGridSize gridSize, float d);
    static tv::RefPtr<TurnOffTiles> actionWithSize(tvGridSize gridSize, float d);
    TurnOffTiles(int seed, tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    void shuffle(int* array, int count);
    // The original quad back / a quad of all-zero coordinates.
    void turnOnTile(tvGridSize pos);
    void turnOffTile(tvGridSize pos);

    int seed() const { return seed_; }
    const std::vector<int>& tilesOrder() const { return tilesOrder_; }

protected:
    int seed_;
    int tilesCount_ = 0;
    std::vector<int> tilesOrder_;
};

// Tiles shrink about their centres and vanish, sweeping from the lower-left towards the
// upper-right corner. testFunc gives a tile's size: 0 off, below 1 shrunk, 1 or more whole.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static tv::RefPtr<FadeOutTRTiles> actionWithSize(tvGridSize gridSize, float d);
    using TiledGrid3DAction::TiledGrid3DAction;

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;

    virtual float testFunc(tvGridSize pos, float t) const;
    virtual void transformTile(tvGridSize pos, float distance);
    void turnOnTile(tvGridSize pos);
    void turnOffTile(tvGridSize pos);
};

// The sweep from the upper-right towards the lower-left.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static tv::RefPtr<FadeOutBLTiles> actionWithSize(tvGridSize gridSize, float d);
    using FadeOutTRTiles::FadeOutTRTiles;
    tv::RefPtr<Action> copy() const override;
    float testFunc(tvGridSize pos, float t) const override;
};

// Rows shrink vertically about their middles, sweeping upwards.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static tv::RefPtr<FadeOutUpTiles> actionWithSize(tvGridSize gridSize, float d);
    using FadeOutTRTiles::FadeOutTRTiles;
    tv::RefPtr<Action> copy() const override;
    float testFunc(tvGridSize pos, float t) const override;
    void transformTile(tvGridSize pos, float distance) override;
};

// The same sweeping downwards.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static tv::RefPtr<FadeOutDownTiles> actionWithSize(tvGridSize gridSize, float d);
    using FadeOutUpTiles::FadeOutUpTiles;
    tv::RefPtr<Action> copy() const override;
    float testFunc(tvGridSize pos, float t) const override;
};

// Tiles move in and out of the screen (z) on a sine wave running across the grid.
class WavesTiles3D : public TiledGrid3DAction, public AmplitudeAction {
public:
    static tv::RefPtr<WavesTiles3D> actionWithWaves(int waves, float amplitude, tvGridSize gridSize, float d);
    static tv::RefPtr<WavesTiles3D> actionWithSize(tvGridSize gridSize, float d);
    WavesTiles3D(int waves, float amplitude, tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;

    float amplitude() const { return amplitude_; }
    void setAmplitude(float a) { amplitude_ = a; }
    float getAmplitudeRate() const override { return amplitudeRate_; }
    void setAmplitudeRate(float r) override { amplitudeRate_ = r; }

protected:
    int waves_;
    float amplitude_;
    float amplitudeRate_;
};

// Neighbouring tiles jump in and out of the screen (z) in opposite directions.
class JumpTiles3D : public TiledGrid3DAction, public AmplitudeAction {
public:
    static tv::RefPtr<JumpTiles3D> actionWithJumps(int jumps, float amplitude, tvGridSize gridSize, float d);
    static tv::RefPtr<JumpTiles3D> actionWithSize(tvGridSize gridSize, float d);
    JumpTiles3D(int jumps, float amplitude, tvGridSize gridSize, float d);

    tv::RefPtr<Action> copy() const override;
    void update(float t) override;

    float amplitude() const { return amplitude_; }
    void setAmplitude(float a) { amplitude_ = a; }
    float getAmplitudeRate() const override { return amplitudeRate_; }
    void setAmplitudeRate(float r) override { amplitudeRate_ = r; }

protected:
    int jumps_;
    float amplitude_;
    float amplitudeRate_;
};

// Rows slide off sideways, even rows to the left and odd ones to the right, by the window's
// width at t = 1.
class SplitRows : public TiledGrid3DAction {
public:
    static tv::RefPtr<SplitRows> actionWithRows(int rows, float d);
    static tv::RefPtr<SplitRows> actionWithSize(tvGridSize gridSize, float d);
    using TiledGrid3DAction::TiledGrid3DAction;

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

protected:
    tv::Size winSize_;
};

// Columns slide off vertically, even columns down and odd ones up, by the window's height at
// t = 1.
class SplitCols : public TiledGrid3DAction {
public:
    static tv::RefPtr<SplitCols> actionWithCols(int cols, float d);
    static tv::RefPtr<SplitCols> actionWithSize(tvGridSize gridSize, float d);
    using TiledGrid3DAction::TiledGrid3DAction;

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

protected:
    tv::Size winSize_;
};
