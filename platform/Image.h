#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
// Writes 8-bit RGBA rows (top row first) as a PNG. Returns false with one log line on failure.
bool writePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
}  // namespace platform
