#pragma once
// Hand-made PVR and PVRTC data for the texture tests, built from the format's rules rather than
// from the reader's code.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace texture_test {

inline void putLE32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

// Colour word with opaque colour A (5-5-4 bits) and B (5-5-5), and the mode bit.
inline uint32_t opaqueColours(uint32_t ar, uint32_t ag, uint32_t ab4, uint32_t br, uint32_t bg, uint32_t bb,
                              bool modeBit) {
    uint32_t a = 0x8000 | ar << 10 | ag << 5 | ab4 << 1 | (modeBit ? 1 : 0);
    uint32_t b = 0x8000 | br << 10 | bg << 5 | bb;
    return a | b << 16;
}

struct Block {
    uint32_t modulation;
    uint32_t colour;
};

inline void putBlock(std::vector<uint8_t>& v, size_t index, Block b) {
    putLE32(v, index * 8, b.modulation);
    putLE32(v, index * 8 + 4, b.colour);
}

// The opaque red (A) and blue (B) colours every test block uses.
inline uint32_t redBlue(bool punchThrough = false) { return opaqueColours(31, 0, 0, 0, 0, 31, punchThrough); }

// A 2 x 2-block picture (8 x 8 at 4 bpp): blocks in Morton order, (0,0), (0,1), (1,0), (1,1) as
// (column, row): top-left all A, top-right all B, bottom-left all weight 3/8,
// bottom-right punch-through (half A, half B, transparent).
inline std::vector<uint8_t> quadrants4bpp() {
    std::vector<uint8_t> v(32);
    putBlock(v, 0, {0x00000000, redBlue()});      // column 0, row 0: top-left
    putBlock(v, 1, {0x55555555, redBlue()});      // column 0, row 1: bottom-left
    putBlock(v, 2, {0xFFFFFFFF, redBlue()});      // column 1, row 0: top-right
    putBlock(v, 3, {0xAAAAAAAA, redBlue(true)});  // column 1, row 1: bottom-right
    return v;
}

// A PVR file: header plus level bytes. `dataLength` defaults to the bytes given.
inline std::vector<uint8_t> pvrFile(uint32_t w, uint32_t h, uint32_t type, const std::vector<uint8_t>& levels,
                                    uint32_t alphaMask = 0xFF, const char* tag = "PVR!", int64_t dataLength = -1) {
    std::vector<uint8_t> f(52 + levels.size(), 0);
    putLE32(f, 0, 52);
    putLE32(f, 4, h);
    putLE32(f, 8, w);
    putLE32(f, 16, 0x8000 | type);
    putLE32(f, 20, dataLength < 0 ? static_cast<uint32_t>(levels.size()) : static_cast<uint32_t>(dataLength));
    putLE32(f, 24, type == 0x19 ? 4 : 2);
    putLE32(f, 40, alphaMask);
    std::memcpy(f.data() + 44, tag, 4);
    putLE32(f, 48, 1);
    if (!levels.empty()) std::memcpy(f.data() + 52, levels.data(), levels.size());
    return f;
}

// The full mip chain of the quadrant picture: 8 x 8, then 4 x 4, 2 x 2 and 1 x 1 levels of 32
// bytes each (block counts are raised to 2).
inline std::vector<uint8_t> quadrantsPVRFile() {
    std::vector<uint8_t> levels = quadrants4bpp();
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> small(32);
        for (size_t b = 0; b < 4; ++b) putBlock(small, b, {0x00000000, redBlue()});
        levels.insert(levels.end(), small.begin(), small.end());
    }
    return pvrFile(8, 8, 0x19, levels);
}

}  // namespace texture_test
