/*
 * Builds small PCM WAV files in memory for tests and writes them to disk. makeWav renders a sine
 * tone into interleaved little-endian sample bytes, then puts a 44-byte header in front: a
 * RIFF/WAVE tag, one 16-byte "fmt " chunk and one "data" chunk. writeBytes and writeWav save the
 * result, and WavSpec chooses the layout. The defaults give half a second of 440 Hz at 22050 Hz,
 * mono, 16-bit.
 */
#pragma once
// Small WAV files made by the tests themselves: a sine tone in any PCM layout.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct WavSpec {
    int sampleRate = 22050;
    int channels = 1;
    int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed)
    double seconds = 0.5;
    double toneHz = 440.0;
    double amplitude = 0.5;  // of full scale
};

inline void appendLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> makeWav(const WavSpec& s) {
    // The fraction of a frame is dropped: 0.5 s at 22050 Hz gives 11025 frames.
    const int frames = static_cast<int>(s.seconds * s.sampleRate);
    const int bytesPerSample = s.bitsPerSample / 8;
    std::vector<uint8_t> data;
    for (int f = 0; f < frames; ++f) {
        double v = s.amplitude * std::sin(2.0 * M_PI * s.toneHz * f / s.sampleRate);
        for (int c = 0; c < s.channels; ++c) {
            if (s.bitsPerSample == 8) {
                // Unsigned 8-bit samples centre on 128. A peak of 0.5 gives lround(128 + 63.5) =
                // 192.
                data.push_back(static_cast<uint8_t>(std::lround(128 + v * 127)));
            } else {
                // Casting through int16_t keeps the two's-complement bits of negative samples
                // before they are written low byte first.
                appendLE(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
            }
        }
    }
    std::vector<uint8_t> out;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size excludes its own tag and size field: 4 for "WAVE" + 24 for the fmt chunk + 8
    // for the data header = 36, plus the samples.
    appendLE(out, static_cast<uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    appendLE(out, 16, 4);
    appendLE(out, 1, 2);  // PCM
    appendLE(out, static_cast<uint32_t>(s.channels), 2);
    appendLE(out, static_cast<uint32_t>(s.sampleRate), 4);
    // The byte rate for the defaults is 22050 × 1 × 2 = 44100.
    appendLE(out, static_cast<uint32_t>(s.sampleRate * s.channels * bytesPerSample), 4);
    appendLE(out, static_cast<uint32_t>(s.channels * bytesPerSample), 2);
    appendLE(out, static_cast<uint32_t>(s.bitsPerSample), 2);
    tag("data");
    appendLE(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened is skipped silently, so a test notices only when it reads the
    // file.
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void writeWav(const std::string& path, const WavSpec& s = {}) { writeBytes(path, makeWav(s)); }

}  // namespace testing_support
