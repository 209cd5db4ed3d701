#pragma once
// PVRTC (version 1) compressed pictures, 2 and 4 bits per pixel, decoded on the CPU.
//
// Drivers without the PVRTC extension (Mesa among them) cannot sample these textures, so the
// engine decodes each level to RGBA8888 and uploads that instead.
//
// Layout: the picture is cut into blocks of 4 x 4 pixels (4 bpp) or 8 x 4 pixels (2 bpp), at
// least 2 blocks across and 2 down. Each block is 8 bytes: a little-endian 32-bit word of
// modulation bits, then a little-endian 32-bit colour word holding two low-precision colours A
// and B and a mode bit. Blocks are stored in Morton order (the bits of the block's row and column
// interleaved, the row's bits in the even positions). A pixel's A and B are interpolated
// bilinearly between the four nearest block centres (wrapping around the picture's edges), then
// mixed by the pixel's modulation weight.
#include <cstddef>
#include <cstdint>

namespace tv {

// Bytes of one PVRTC level of w x h pixels: blocks across and down, each raised to at least 2,
// times 8. 0 for an unsupported bpp.
size_t pvrtcLevelSize(uint32_t w, uint32_t h, int bpp);

// Decodes one level of w x h pixels (each a power of two) into w * h RGBA8888 pixels, top row
// first, straight alpha. Returns false, writing nothing, when bpp is not 2 or 4, a dimension is 0
// or not a power of two, or size is smaller than pvrtcLevelSize(w, h, bpp).
bool decodePVRTC(const uint8_t* data, size_t size, uint32_t w, uint32_t h, int bpp, uint8_t* rgba);

}  // namespace tv
