#include "PVRTCDecoder.h"

#include <algorithm>
#include <vector>

namespace tv {
namespace {

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A block colour: red, green, blue as 5-bit values, alpha as a 4-bit value.
struct Colour {
    int r, g, b, a;
};

Colour colourA(uint32_t word) {
    if (word & 0x8000) {  // opaque: RGB 5-5-4
        uint32_t b4 = (word >> 1) & 0xF;
        return {static_cast<int>((word >> 10) & 0x1F), static_cast<int>((word >> 5) & 0x1F),
                static_cast<int>((b4 << 1) | (b4 >> 3)), 0xF};
    }
    // translucent: ARGB 3-4-4-3
    uint32_t r4 = (word >> 8) & 0xF, g4 = (word >> 4) & 0xF, b3 = (word >> 1) & 0x7, a3 = (word >> 12) & 0x7;
    return {static_cast<int>((r4 << 1) | (r4 >> 3)), static_cast<int>((g4 << 1) | (g4 >> 3)),
            static_cast<int>((b3 << 2) | (b3 >> 1)), static_cast<int>(a3 << 1)};
}

Colour colourB(uint32_t word) {
    uint32_t h = word >> 16;
    if (h & 0x8000) {  // opaque: RGB 5-5-5
        return {static_cast<int>((h >> 10) & 0x1F), static_cast<int>((h >> 5) & 0x1F), static_cast<int>(h & 0x1F),
                0xF};
    }
    // translucent: ARGB 3-4-4-4
    uint32_t r4 = (h >> 8) & 0xF, g4 = (h >> 4) & 0xF, b4 = h & 0xF, a3 = (h >> 12) & 0x7;
    return {static_cast<int>((r4 << 1) | (r4 >> 3)), static_cast<int>((g4 << 1) | (g4 >> 3)),
            static_cast<int>((b4 << 1) | (b4 >> 3)), static_cast<int>(a3 << 1)};
}

// Morton index of block (bx, by) in a grid of nx x ny blocks (both powers of two): the bits of by
// and bx interleaved (by's in the even positions) up to the smaller dimension, the larger
// coordinate's remaining bits above.
uint32_t mortonIndex(uint32_t bx, uint32_t by, uint32_t nx, uint32_t ny) {
    uint32_t minDim = std::min(nx, ny);
    uint32_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < minDim; bit <<= 1, ++shift) {
        if (by & bit) index |= 1u << (2 * shift);
        if (bx & bit) index |= 1u << (2 * shift + 1);
    }
    uint32_t rest = (nx > ny ? bx : by) >> shift;
    return index | (rest << (2 * shift));
}

uint32_t readLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Modulation weights (of 8) for the two-bit values.
constexpr int kStandardWeights[4] = {0, 3, 5, 8};
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};
// Marks a weight whose pixel is fully transparent (punch-through value 2).
constexpr int kPunchThroughFlag = 16;

// 2 bpp interpolation modes for the pixels not stored in a block.
enum InterpMode : uint8_t { kDirect = 0, kBoth = 1, kHorizontal = 2, kVertical = 3 };

}  // namespace

size_t pvrtcLevelSize(uint32_t w, uint32_t h, int bpp) {
    if (bpp != 2 && bpp != 4) return 0;
    size_t across = (bpp == 4 ? w / 4 : w / 8);
    size_t down = h / 4;
    across = std::max<size_t>(across, 2);
    down = std::max<size_t>(down, 2);
    return across * down * 8;
}

bool decodePVRTC(const uint8_t* data, size_t size, uint32_t w, uint32_t h, int bpp, uint8_t* rgba) {
    if ((bpp != 2 && bpp != 4) || !isPowerOfTwo(w) || !isPowerOfTwo(h) || !data || !rgba) return false;
    if (size < pvrtcLevelSize(w, h, bpp)) return false;
    const uint32_t bw = bpp == 4 ? 4 : 8, bh = 4;
    // Small pictures are coded on a grid of at least 2 x 2 blocks; decode that and crop.
    const uint32_t nx = std::max<uint32_t>(w / bw, 2), ny = std::max<uint32_t>(h / bh, 2);
    const uint32_t W = nx * bw, H = ny * bh;

    // Per block, in row-major order: the two colours, the mode bit and the modulation word.
    const size_t blocks = static_cast<size_t>(nx) * ny;
    std::vector<Colour> ca(blocks), cb(blocks);
    std::vector<uint8_t> mode(blocks);
    std::vector<uint32_t> modBits(blocks);
    for (uint32_t by = 0; by < ny; ++by) {
        for (uint32_t bx = 0; bx < nx; ++bx) {
            const uint8_t* p = data + static_cast<size_t>(mortonIndex(bx, by, nx, ny)) * 8;
            size_t i = static_cast<size_t>(by) * nx + bx;
            uint32_t colour = readLE32(p + 4);
            modBits[i] = readLE32(p);
            ca[i] = colourA(colour);
            cb[i] = colourB(colour);
            mode[i] = colour & 1;
        }
    }

    // Modulation weight of every pixel of the coded grid.
    std::vector<int> weight(static_cast<size_t>(W) * H, 0);
    std::vector<uint8_t> interp(blocks, kDirect);
    std::vector<uint8_t> stored(static_cast<size_t>(W) * H, 1);
    for (uint32_t by = 0; by < ny; ++by) {
        for (uint32_t bx = 0; bx < nx; ++bx) {
            size_t i = static_cast<size_t>(by) * nx + bx;
            uint32_t bits = modBits[i];
            auto at = [&](uint32_t x, uint32_t y) -> size_t {
                return static_cast<size_t>(by * bh + y) * W + bx * bw + x;
            };
            if (bpp == 4) {
                const int* table = mode[i] ? kPunchThroughWeights : kStandardWeights;
                for (uint32_t y = 0; y < 4; ++y) {
                    for (uint32_t x = 0; x < 4; ++x) {
                        uint32_t v = bits & 3;
                        bits >>= 2;
                        weight[at(x, y)] = table[v] + ((mode[i] && v == 2) ? kPunchThroughFlag : 0);
                    }
                }
            } else if (mode[i] == 0) {
                // One bit per pixel: A or B.
                for (uint32_t y = 0; y < 4; ++y) {
                    for (uint32_t x = 0; x < 8; ++x) {
                        weight[at(x, y)] = (bits & 1) ? 8 : 0;
                        bits >>= 1;
                    }
                }
            } else {
                // Two bits for every other pixel (checkerboard); the rest are interpolated. The
                // lowest bit chooses the interpolation; when it asks for one direction only,
                // bit 20 (in pixel (4, 2)) says which.
                uint8_t m = kBoth;
                if (bits & 1) {
                    m = (bits & (1u << 20)) ? kVertical : kHorizontal;
                    if (bits & (1u << 21)) {
                        bits |= 1u << 20;
                    } else {
                        bits &= ~(1u << 20);
                    }
                }
                if (bits & 2) {
                    bits |= 1;
                } else {
                    bits &= ~1u;
                }
                interp[i] = m;
                for (uint32_t y = 0; y < 4; ++y) {
                    for (uint32_t x = 0; x < 8; ++x) {
                        if (((x ^ y) & 1) == 0) {
                            weight[at(x, y)] = kStandardWeights[bits & 3];
                            bits >>= 2;
                        } else {
                            stored[at(x, y)] = 0;
                        }
                    }
                }
            }
        }
    }
    if (bpp == 2) {
        // Pixels between stored ones take the average of their stored neighbours, which may lie
        // in the neighbouring blocks (wrapping around the picture).
        std::vector<int> filled = weight;
        for (uint32_t y = 0; y < H; ++y) {
            for (uint32_t x = 0; x < W; ++x) {
                size_t p = static_cast<size_t>(y) * W + x;
                if (stored[p]) continue;
                uint8_t m = interp[static_cast<size_t>(y / bh) * nx + x / bw];
                int left = weight[static_cast<size_t>(y) * W + (x + W - 1) % W];
                int right = weight[static_cast<size_t>(y) * W + (x + 1) % W];
                int up = weight[static_cast<size_t>((y + H - 1) % H) * W + x];
                int down = weight[static_cast<size_t>((y + 1) % H) * W + x];
                if (m == kHorizontal) {
                    filled[p] = (left + right + 1) / 2;
                } else if (m == kVertical) {
                    filled[p] = (up + down + 1) / 2;
                } else {
                    filled[p] = (left + right + up + down + 2) / 4;
                }
            }
        }
        weight.swap(filled);
    }

    // Colours: bilinear between block centres, then the modulation mix.
    const int colourShiftHi = bpp == 4 ? 6 : 7, colourShiftLo = bpp == 4 ? 1 : 2;
    const int alphaShiftHi = bpp == 4 ? 4 : 5, alphaShiftLo = bpp == 4 ? 0 : 1;
    auto to8 = [&](int v, bool alpha) {
        return alpha ? (v >> alphaShiftHi) + (v >> alphaShiftLo) : (v >> colourShiftHi) + (v >> colourShiftLo);
    };
    for (uint32_t y = 0; y < h; ++y) {
        int py = static_cast<int>(y) - static_cast<int>(bh / 2);
        int by0 = py >= 0 ? py / static_cast<int>(bh) : -1;
        int fy = py - by0 * static_cast<int>(bh);
        uint32_t y0 = static_cast<uint32_t>((by0 + static_cast<int>(ny)) % static_cast<int>(ny));
        uint32_t y1 = (y0 + 1) % ny;
        for (uint32_t x = 0; x < w; ++x) {
            int px = static_cast<int>(x) - static_cast<int>(bw / 2);
            int bx0 = px >= 0 ? px / static_cast<int>(bw) : -1;
            int fx = px - bx0 * static_cast<int>(bw);
            uint32_t x0 = static_cast<uint32_t>((bx0 + static_cast<int>(nx)) % static_cast<int>(nx));
            uint32_t x1 = (x0 + 1) % nx;
            const size_t P = static_cast<size_t>(y0) * nx + x0, Q = static_cast<size_t>(y0) * nx + x1;
            const size_t R = static_cast<size_t>(y1) * nx + x0, S = static_cast<size_t>(y1) * nx + x1;
            const int wP = (static_cast<int>(bw) - fx) * (static_cast<int>(bh) - fy);
            const int wQ = fx * (static_cast<int>(bh) - fy);
            const int wR = (static_cast<int>(bw) - fx) * fy;
            const int wS = fx * fy;
            auto mix = [&](const std::vector<Colour>& c, int Colour::*ch) {
                return c[P].*ch * wP + c[Q].*ch * wQ + c[R].*ch * wR + c[S].*ch * wS;
            };
            int a[4] = {to8(mix(ca, &Colour::r), false), to8(mix(ca, &Colour::g), false),
                        to8(mix(ca, &Colour::b), false), to8(mix(ca, &Colour::a), true)};
            int b[4] = {to8(mix(cb, &Colour::r), false), to8(mix(cb, &Colour::g), false),
                        to8(mix(cb, &Colour::b), false), to8(mix(cb, &Colour::a), true)};
            int m = weight[static_cast<size_t>(y) * W + x];
            bool punch = m >= kPunchThroughFlag;
            if (punch) m -= kPunchThroughFlag;
            uint8_t* out = rgba + (static_cast<size_t>(y) * w + x) * 4;
            for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((a[c] * (8 - m) + b[c] * m) / 8);
            if (punch) out[3] = 0;
        }
    }
    return true;
}

}  // namespace tv
