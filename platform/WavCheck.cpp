/*
 * Checks a WAV file's RIFF and chunk sizes against the real length before any decoder trusts them.
 * checkLayout walks the chunk headers through a read callback. checkWavBytes serves it from
 * memory, and checkWavFile serves it by seeking in a file. readWavFile reads the whole file once
 * under a size cap and checks those same bytes.
 */
#include "WavCheck.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "RegularFile.h"

namespace platform {
namespace {

// Reads four bytes as a little-endian unsigned integer.
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Walks the chunks; read(offset, out, count) copies count bytes at offset or answers false.
template <typename Read>
bool checkLayout(uint64_t length, Read&& read, std::string* why) {
    auto refuse = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    uint8_t head[12];
    if (length < sizeof head || !read(0, head, sizeof head)) return refuse("too short for a WAV header");
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return refuse("not a RIFF WAVE file");
    // The size field counts the bytes after the first eight, so a field of 36 gives a 44-byte
    // file.
    const uint64_t riffEnd = uint64_t{le32(head + 4)} + 8;
    if (riffEnd > length || riffEnd < sizeof head) {
        return refuse("its header claims " + std::to_string(riffEnd) + " bytes, the file has " +
                      std::to_string(length));
    }
    bool fmt = false, data = false;
    uint64_t at = sizeof head;
    // Continues only while a full 8-byte chunk header still fits before riffEnd.
    while (riffEnd - at >= 8) {
        uint8_t chunk[8];
        if (!read(at, chunk, sizeof chunk)) return refuse("cannot be read");
        const uint64_t size = le32(chunk + 4);
        const std::string id(reinterpret_cast<const char*>(chunk), 4);
        // The limit is written as a subtraction, so a size near 4 GB cannot overflow the sum.
        if (size > riffEnd - at - 8) {
            std::string shown;
            for (char c : id) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
            return refuse("its chunk \"" + shown + "\" claims " + std::to_string(size) + " bytes, " +
                          std::to_string(riffEnd - at - 8) + " are left");
        }
        if (id == "fmt ") {
            if (size < 16) return refuse("its format chunk is too short");
            fmt = true;
        } else if (id == "data") {
            data = true;
        }
        // For example, a 3-byte chunk at offset 12 moves the walk to 12 + 8 + 3 + 1 = 24.
        at += 8 + size + (size & 1);  // chunks are padded to an even length
        if (at > riffEnd) break;      // a missing pad byte after the last chunk
    }
    if (!fmt) return refuse("it has no format chunk");
    if (!data) return refuse("it has no data chunk");
    return true;
}

}  // namespace

bool checkWavBytes(const uint8_t* data, size_t size, std::string* why) {
    return checkLayout(
        size,
        [&](uint64_t offset, uint8_t* out, size_t count) {
            // Written so that offset + count is never computed, which keeps a huge count from
            // wrapping.
            if (offset > size || count > size - offset) return false;
            std::memcpy(out, data + offset, count);
            return true;
        },
        why);
}

bool checkWavFile(const std::string& path, std::string* why) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        if (why) *why = "cannot be read";
        return false;
    }
    // The length comes from the end position reached by the earlier seek.
    const long length = std::ftell(file.get());
    if (length < 0) {
        if (why) *why = "cannot be read";
        return false;
    }
    return checkLayout(
        static_cast<uint64_t>(length),
        [&](uint64_t offset, uint8_t* out, size_t count) {
            return std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
                   std::fread(out, 1, count, file.get()) == count;
        },
        why);
}

bool readWavFile(const std::string& path, std::string* bytes, std::string* why) {
    // The game's longest track is a few megabytes; the cap only keeps a device or a stray huge
    // file from being read without end.
    constexpr size_t kMaxWavFileBytes = size_t{64} << 20;
    std::string data;
    if (readRegularFile(path, kMaxWavFileBytes, &data) != FileRead::Ok) {
        if (why) *why = "cannot be read";
        return false;
    }
    if (!checkWavBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size(), why)) return false;
    *bytes = std::move(data);
    return true;
}

}  // namespace platform
