// The tile effects.
#include "TileEffects.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "Director.h"
#include "TarvoNode.h"

namespace {

// Adds a random integer in [-range, range) to each coordinate, in the order bl.x, br.x, tl.x,
// tr.x, then the y's, then (if asked) the z's. rand() % 0 would trap, so a range of 0 or less
// moves nothing and draws nothing.
void shakeTile(tvQuad3& q, int range, bool z) {
    if (range <= 0) return;
    // For range 3, rand() % 6 gives 0 to 5 and subtracting 3 gives -3 to 2. Each call draws one
    // rand() value, so a tile uses 8 draws, or 12 with z, and the call order fixes which corner
    // gets which draw.
    auto r = [range] { return static_cast<float>((std::rand() % (range * 2)) - range); };
    q.bl.x += r();
    q.br.x += r();
    q.tl.x += r();
    q.tr.x += r();
    q.bl.y += r();
    q.br.y += r();
    q.tl.y += r();
    q.tr.y += r();
    if (z) {
        q.bl.z += r();
        q.br.z += r();
        q.tl.z += r();
        q.tr.z += r();
    }
}

// The last pass, with i = 0, swaps the first entry with itself but still draws from rand(). A
// count of 0 or less leaves the array as it was and draws nothing.
void shuffleArray(int* array, int count) {
    for (int i = count - 1; i >= 0; --i) {
        int j = std::rand() % (i + 1);
        std::swap(array[i], array[j]);
    }
}

// Every tile shaken afresh from its original shape.
void shakeTiles(TiledGrid3D* g, tvGridSize gridSize, int range, bool z) {
    for (int x = 0; x < gridSize.x; ++x) {
        for (int y = 0; y < gridSize.y; ++y) {
            // Starting from the original tile rather than the current one keeps the offsets from
            // piling up across updates. With range 5, a corner is always within [-5, 5) of where
            // it began.
            tvQuad3 q = g->originalTile({x, y});
            shakeTile(q, range, z);
            g->setTile({x, y}, q);
        }
    }
}

// The tile numbers 0 .. count - 1 in a shuffled order, after reseeding rand() with the seed
// unless it is -1.
std::vector<int> shuffledTileOrder(int seed, int count) {
    if (seed != -1) std::srand(static_cast<unsigned>(seed));
    std::vector<int> order(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) order[static_cast<size_t>(k)] = k;
    shuffleArray(order.data(), count);
    return order;
}

// Moves all four corners in x and y by the same amount and leaves z alone.
void moveQuad(tvQuad3& q, float dx, float dy) {
    for (tvVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->x += dx;
        v->y += dy;
    }
}

// Flattens the quad: all four corners get the same depth, replacing whatever z they had.
void setQuadZ(tvQuad3& q, float z) { q.bl.z = q.br.z = q.tl.z = q.tr.z = z; }

}  // namespace

// ShakyTiles3D

tv::RefPtr<ShakyTiles3D> ShakyTiles3D::actionWithRange(int range, bool shakeZ, tvGridSize gridSize, float d) {
    return tv::make<ShakyTiles3D>(range, shakeZ, gridSize, d);
}
tv::RefPtr<ShakyTiles3D> ShakyTiles3D::actionWithSize(tvGridSize gridSize, float d) {
    // A range of 0 makes each update write the original tiles back unchanged, because shakeTile
    // returns at once.
    return tv::make<ShakyTiles3D>(0, false, gridSize, d);
}
ShakyTiles3D::ShakyTiles3D(int range, bool shakeZ, tvGridSize gridSize, float d)
    : TiledGrid3DAction(gridSize, d), randrange_(range), shakeZ_(shakeZ) {}
tv::RefPtr<Action> ShakyTiles3D::copy() const {
    return tv::make<ShakyTiles3D>(randrange_, shakeZ_, gridSize_, duration_);
}

// The time is ignored: every update draws a new shake.
void ShakyTiles3D::update(float) { shakeTiles(targetGrid(), gridSize_, randrange_, shakeZ_); }

// ShatteredTiles3D

tv::RefPtr<ShatteredTiles3D> ShatteredTiles3D::actionWithRange(int range, bool shatterZ, tvGridSize gridSize, float d) {
    return tv::make<ShatteredTiles3D>(range, shatterZ, gridSize, d);
}
tv::RefPtr<ShatteredTiles3D> ShatteredTiles3D::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<ShatteredTiles3D>(0, false, gridSize, d);
}
ShatteredTiles3D::ShatteredTiles3D(int range, bool shatterZ, tvGridSize gridSize, float d)
    : TiledGrid3DAction(gridSize, d), randrange_(range), shatterZ_(shatterZ) {}
tv::RefPtr<Action> ShatteredTiles3D::copy() const {
    // The copy is built through the constructor, so once_ starts false again and the copy shatters
    // at its own first update.
    return tv::make<ShatteredTiles3D>(randrange_, shatterZ_, gridSize_, duration_);
}

void ShatteredTiles3D::update(float) {
    // Later updates write nothing, so the grid keeps the one shake. A range of 0 or less still
    // sets the flag and leaves the original shape.
    if (once_) return;
    shakeTiles(targetGrid(), gridSize_, randrange_, shatterZ_);
    once_ = true;
}

// ShuffleTiles

tv::RefPtr<ShuffleTiles> ShuffleTiles::actionWithSeed(int seed, tvGridSize gridSize, float d) {
    return tv::make<ShuffleTiles>(seed, gridSize, d);
}
tv::RefPtr<ShuffleTiles> ShuffleTiles::actionWithSize(tvGridSize gridSize, float d) {
    // A seed of 0 is not -1, so start reseeds rand() with 0. Every such action on the same grid
    // size then gets the same shuffle.
    return tv::make<ShuffleTiles>(0, gridSize, d);
}
ShuffleTiles::ShuffleTiles(int seed, tvGridSize gridSize, float d) : TiledGrid3DAction(gridSize, d), seed_(seed) {}
tv::RefPtr<Action> ShuffleTiles::copy() const { return tv::make<ShuffleTiles>(seed_, gridSize_, duration_); }

void ShuffleTiles::shuffle(int* array, int count) { shuffleArray(array, count); }

tvGridSize ShuffleTiles::getDelta(tvGridSize pos) const {
    // The tile at (x, y) has index x * gy + y, and its order entry k names the destination cell (k
    // / gy, k % gy). The delta is the destination minus pos. With gy = 2 and pos (0, 1), index 1
    // holding k = 4 gives destination (2, 0) and delta (2, -1).
    int k = tilesOrder_[static_cast<size_t>(pos.x) * gridSize_.y + pos.y];
    return tvGridSize{static_cast<int>(static_cast<float>(k / gridSize_.y) - pos.x),
                      static_cast<int>(static_cast<float>(k % gridSize_.y) - pos.y)};
}

void ShuffleTiles::placeTile(tvGridSize pos, const ShuffleTile& t) {
    tvQuad3 q = originalTile(pos);
    tv::Point step = target_->grid()->step();
    // The offset in cells times the grid's step is cut to whole points toward zero. For example,
    // 0.5 × 15 = 7.5 becomes 7, and -7.5 becomes -7.
    moveQuad(q, static_cast<float>(static_cast<int>(t.position.x * step.x)),
             static_cast<float>(static_cast<int>(t.position.y * step.y)));
    setTile(pos, q);
}

void ShuffleTiles::start() {
    // The base start runs first; only then are the order and tiles built for this run.
    TiledGrid3DAction::start();
    tilesCount_ = gridSize_.x * gridSize_.y;
    // tilesOrder_ must be filled before the loop below, because getDelta reads it.
    tilesOrder_ = shuffledTileOrder(seed_, tilesCount_);
    // assign discards tiles left over from an earlier start.
    tiles_.assign(static_cast<size_t>(tilesCount_), ShuffleTile{});
    size_t i = 0;
    for (int x = 0; x < gridSize_.x; ++x) {
        // i advances with y inside x, so tiles_[i] always sits at index x * gy + y. That is the
        // same indexing getDelta and update use.
        for (int y = 0; y < gridSize_.y; ++y, ++i) {
            tv::Point cell(static_cast<float>(x), static_cast<float>(y));
            tiles_[i] = ShuffleTile{cell, cell, getDelta({x, y})};
        }
    }
}

void ShuffleTiles::update(float t) {
    size_t i = 0;
    for (int x = 0; x < gridSize_.x; ++x) {
        for (int y = 0; y < gridSize_.y; ++y, ++i) {
            ShuffleTile& tile = tiles_[i];
            // At t = 0 the position is zero (the tile's own cell), and at t = 1 it equals the
            // delta (the destination). tiles_ only has entries after start, so update depends on
            // start having run.
            tile.position = tv::Point(static_cast<float>(tile.delta.x) * t, static_cast<float>(tile.delta.y) * t);
            placeTile({x, y}, tile);
        }
    }
}

// TurnOffTiles

tv::RefPtr<TurnOffTiles> TurnOffTiles::actionWithSeed(int seed, tvGridSize gridSize, float d) {
    return tv::make<TurnOffTiles>(seed, gridSize, d);
}
tv::RefPtr<TurnOffTiles> TurnOffTiles::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<TurnOffTiles>(0, gridSize, d);
}
TurnOffTiles::TurnOffTiles(int seed, tvGridSize gridSize, float d) : TiledGrid3DAction(gridSize, d), seed_(seed) {}
tv::RefPtr<Action> TurnOffTiles::copy() const { return tv::make<TurnOffTiles>(seed_, gridSize_, duration_); }

void TurnOffTiles::shuffle(int* array, int count) { shuffleArray(array, count); }
void TurnOffTiles::turnOnTile(tvGridSize pos) { setTile(pos, originalTile(pos)); }
// The all-zero quad collapses the tile to a single point at the origin, so it draws nothing
// visible.
void TurnOffTiles::turnOffTile(tvGridSize pos) { setTile(pos, tvQuad3{}); }

void TurnOffTiles::start() {
    TiledGrid3DAction::start();
    tilesCount_ = gridSize_.x * gridSize_.y;
    tilesOrder_ = shuffledTileOrder(seed_, tilesCount_);
}

void TurnOffTiles::update(float t) {
    // The count is cut down to a whole number. With 10 tiles, t = 0.25 gives 2.5, so 2 tiles are
    // off; t = 1 turns all 10 off. Every tile is rewritten each update, so a smaller t turns tiles
    // back on.
    int n = static_cast<int>(static_cast<float>(tilesCount_) * t);
    for (int i = 0; i < tilesCount_; ++i) {
        int k = tilesOrder_[static_cast<size_t>(i)];
        tvGridSize pos{k / gridSize_.y, k % gridSize_.y};
        if (i < n) {
            turnOffTile(pos);
        } else {
            turnOnTile(pos);
        }
    }
}

// The fade-out family

tv::RefPtr<FadeOutTRTiles> FadeOutTRTiles::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<FadeOutTRTiles>(gridSize, d);
}
tv::RefPtr<Action> FadeOutTRTiles::copy() const { return tv::make<FadeOutTRTiles>(gridSize_, duration_); }

float FadeOutTRTiles::testFunc(tvGridSize pos, float t) const {
    // n = (gx + gy) × t, and the size is ((x + y) / n)^6. On a 4×4 grid at t = 0.5, n is 4: tile
    // (0,0) gives 0 and is off, (1,1) gives 0.015625 and is almost gone, and (3,3) gives about
    // 11.4 and is whole. At t = 0, n is 0, and every tile is whole.
    float n = static_cast<float>(gridSize_.x) * t + static_cast<float>(gridSize_.y) * t;
    if (n == 0) return 1.0f;
    return std::pow(static_cast<float>(pos.x + pos.y) / n, 6.0f);
}

void FadeOutTRTiles::turnOnTile(tvGridSize pos) { setTile(pos, originalTile(pos)); }
void FadeOutTRTiles::turnOffTile(tvGridSize pos) { setTile(pos, tvQuad3{}); }

void FadeOutTRTiles::transformTile(tvGridSize pos, float distance) {
    tvQuad3 q = originalTile(pos);
    tv::Point step = target_->grid()->step();
    // Each side moves in by a, so the width shrinks by (1 - d) × step.x. With d = 0.25 and step.x
    // = 20, a is 7.5 and the width drops by 15. The height works the same way with b.
    float a = (1 - distance) * step.x / 2, b = (1 - distance) * step.y / 2;
    q.bl.x += a;
    q.bl.y += b;
    q.br.x -= a;
    q.br.y += b;
    q.tl.x += a;
    q.tl.y -= b;
    q.tr.x -= a;
    q.tr.y -= b;
    setTile(pos, q);
}

void FadeOutTRTiles::update(float t) {
    for (int x = 0; x < gridSize_.x; ++x) {
        for (int y = 0; y < gridSize_.y; ++y) {
            // testFunc and transformTile are virtual, so the subclasses reuse this loop with their
            // own sweep and shape.
            float d = testFunc({x, y}, t);
            if (d == 0) {
                turnOffTile({x, y});
            } else if (d < 1) {
                transformTile({x, y}, d);
            } else {
                turnOnTile({x, y});
            }
        }
    }
}

tv::RefPtr<FadeOutBLTiles> FadeOutBLTiles::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<FadeOutBLTiles>(gridSize, d);
}
tv::RefPtr<Action> FadeOutBLTiles::copy() const { return tv::make<FadeOutBLTiles>(gridSize_, duration_); }
float FadeOutBLTiles::testFunc(tvGridSize pos, float t) const {
    // Tile (0,0) would divide by zero, so it is always whole. n = (gx + gy)(1 - t), and the size
    // is (n / (x + y))^6. On a 4×4 grid at t = 0.5, tile (3,3) gives about 0.088, while (1,1)
    // gives 64 and stays whole. At t = 1, n is 0 and every other tile is off.
    if (pos.x + pos.y == 0) return 1.0f;
    float n = static_cast<float>(gridSize_.x) * (1 - t) + static_cast<float>(gridSize_.y) * (1 - t);
    return std::pow(n / static_cast<float>(pos.x + pos.y), 6.0f);
}

tv::RefPtr<FadeOutUpTiles> FadeOutUpTiles::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<FadeOutUpTiles>(gridSize, d);
}
tv::RefPtr<Action> FadeOutUpTiles::copy() const { return tv::make<FadeOutUpTiles>(gridSize_, duration_); }
float FadeOutUpTiles::testFunc(tvGridSize pos, float t) const {
    // Only y counts, so a whole row shares one size. On 4 rows at t = 0.5, n is 2: row 0 is off,
    // row 1 is at 0.015625, and rows 2 and 3 are whole.
    float n = static_cast<float>(gridSize_.y) * t;
    if (n == 0) return 1.0f;
    return std::pow(static_cast<float>(pos.y) / n, 6.0f);
}
void FadeOutUpTiles::transformTile(tvGridSize pos, float distance) {
    tvQuad3 q = originalTile(pos);
    tv::Point step = target_->grid()->step();
    // x is untouched, so tiles keep their full width and only close in from top and bottom.
    float b = (1 - distance) * step.y / 2;
    q.bl.y += b;
    q.br.y += b;
    q.tl.y -= b;
    q.tr.y -= b;
    setTile(pos, q);
}

tv::RefPtr<FadeOutDownTiles> FadeOutDownTiles::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<FadeOutDownTiles>(gridSize, d);
}
tv::RefPtr<Action> FadeOutDownTiles::copy() const { return tv::make<FadeOutDownTiles>(gridSize_, duration_); }
float FadeOutDownTiles::testFunc(tvGridSize pos, float t) const {
    // Row 0 would divide by zero, so it is always whole. On 4 rows at t = 0.5, row 3 gives (2/3)^6
    // ≈ 0.088, while row 1 gives 64 and stays whole. At t = 1 every row but row 0 is off.
    if (pos.y == 0) return 1.0f;
    return std::pow(static_cast<float>(gridSize_.y) * (1 - t) / static_cast<float>(pos.y), 6.0f);
}

// WavesTiles3D

tv::RefPtr<WavesTiles3D> WavesTiles3D::actionWithWaves(int waves, float amplitude, tvGridSize gridSize, float d) {
    return tv::make<WavesTiles3D>(waves, amplitude, gridSize, d);
}
tv::RefPtr<WavesTiles3D> WavesTiles3D::actionWithSize(tvGridSize gridSize, float d) {
    auto a = tv::make<WavesTiles3D>(0, 0.0f, gridSize, d);
    // With the rate at 0 (and the amplitude at 0), every tile stays at z = 0 until these are set.
    a->setAmplitudeRate(0);
    return a;
}
WavesTiles3D::WavesTiles3D(int waves, float amplitude, tvGridSize gridSize, float d)
    : TiledGrid3DAction(gridSize, d), waves_(waves), amplitude_(amplitude), amplitudeRate_(1.0f) {}
tv::RefPtr<Action> WavesTiles3D::copy() const {
    // The copy is built through the constructor, so its amplitude rate starts at 1, not at this
    // action's rate.
    return tv::make<WavesTiles3D>(waves_, amplitude_, gridSize_, duration_);
}

void WavesTiles3D::update(float t) {
    TiledGrid3D* g = targetGrid();
    for (int x = 0; x < gridSize_.x; ++x) {
        for (int y = 0; y < gridSize_.y; ++y) {
            tvQuad3 q = g->originalTile({x, y});
            // Over t from 0 to 1 the sine runs through `waves` full periods. The phase term (bl.x
            // + bl.y) × 0.01 shifts each tile by its lower-left corner, which makes the wave run
            // diagonally.
            float z = std::sin(t * tv::kPI * static_cast<float>(waves_) * 2 + (q.bl.y + q.bl.x) * 0.01f) * amplitude_ *
                      amplitudeRate_;
            setQuadZ(q, z);
            g->setTile({x, y}, q);
        }
    }
}

// JumpTiles3D

tv::RefPtr<JumpTiles3D> JumpTiles3D::actionWithJumps(int jumps, float amplitude, tvGridSize gridSize, float d) {
    return tv::make<JumpTiles3D>(jumps, amplitude, gridSize, d);
}
tv::RefPtr<JumpTiles3D> JumpTiles3D::actionWithSize(tvGridSize gridSize, float d) {
    auto a = tv::make<JumpTiles3D>(0, 0.0f, gridSize, d);
    a->setAmplitudeRate(0);
    return a;
}
JumpTiles3D::JumpTiles3D(int jumps, float amplitude, tvGridSize gridSize, float d)
    : TiledGrid3DAction(gridSize, d), jumps_(jumps), amplitude_(amplitude), amplitudeRate_(1.0f) {}
tv::RefPtr<Action> JumpTiles3D::copy() const { return tv::make<JumpTiles3D>(jumps_, amplitude_, gridSize_, duration_); }

void JumpTiles3D::update(float t) {
    const float jumps = static_cast<float>(jumps_);
    const float sinz = std::sin(t * tv::kPI * jumps * 2) * amplitude_ * amplitudeRate_;
    // sin(π(2tj + 1)) is the negative of the sine above. With jumps = 1 at t = 0.25, sinz is the
    // full amplitude and sinz2 is its negative.
    const float sinz2 = std::sin(tv::kPI * (t * jumps * 2 + 1)) * amplitude_ * amplitudeRate_;
    TiledGrid3D* g = targetGrid();
    for (int x = 0; x < gridSize_.x; ++x) {
        for (int y = 0; y < gridSize_.y; ++y) {
            tvQuad3 q = g->originalTile({x, y});
            // This is a checkerboard pattern. The offset is added to the original z rather than
            // replacing it, unlike WavesTiles3D.
            float dz = ((x + y) % 2 == 0) ? sinz : sinz2;
            q.bl.z += dz;
            q.br.z += dz;
            q.tl.z += dz;
            q.tr.z += dz;
            g->setTile({x, y}, q);
        }
    }
}

// SplitRows, SplitCols

tv::RefPtr<SplitRows> SplitRows::actionWithRows(int rows, float d) {
    // One column of `rows` tiles, so y indexes the rows and update needs only column 0.
    return tv::make<SplitRows>(tvGridSize{1, rows}, d);
}
tv::RefPtr<SplitRows> SplitRows::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<SplitRows>(gridSize, d);
}
tv::RefPtr<Action> SplitRows::copy() const { return tv::make<SplitRows>(gridSize_, duration_); }

void SplitRows::start() {
    TiledGrid3DAction::start();
    // The window size is read once at start; a later change of size is not seen until the next
    // start.
    winSize_ = Director::sharedDirector()->winSize();
}

void SplitRows::update(float t) {
    TiledGrid3D* g = targetGrid();
    for (int y = 0; y < gridSize_.y; ++y) {
        tvQuad3 q = g->originalTile({0, y});
        // Odd rows move right and even rows left, by the full window width at t = 1. Only column 0
        // is written.
        float direction = (y % 2 == 1) ? 1.0f : -1.0f;
        moveQuad(q, direction * winSize_.width * t, 0);
        g->setTile({0, y}, q);
    }
}

tv::RefPtr<SplitCols> SplitCols::actionWithCols(int cols, float d) {
    // One row of `cols` tiles, so x indexes the columns and update needs only row 0.
    return tv::make<SplitCols>(tvGridSize{cols, 1}, d);
}
tv::RefPtr<SplitCols> SplitCols::actionWithSize(tvGridSize gridSize, float d) {
    return tv::make<SplitCols>(gridSize, d);
}
tv::RefPtr<Action> SplitCols::copy() const { return tv::make<SplitCols>(gridSize_, duration_); }

void SplitCols::start() {
    TiledGrid3DAction::start();
    winSize_ = Director::sharedDirector()->winSize();
}

void SplitCols::update(float t) {
    TiledGrid3D* g = targetGrid();
    for (int x = 0; x < gridSize_.x; ++x) {
        tvQuad3 q = g->originalTile({x, 0});
        float direction = (x % 2 == 1) ? 1.0f : -1.0f;
        // Odd columns move up and even ones down, by the window height captured at start. Only row
        // 0 is written.
        moveQuad(q, 0, direction * winSize_.height * t);
        g->setTile({x, 0}, q);
    }
}
