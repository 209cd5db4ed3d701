/*
 * Loads a WAV file through SDL after checking its header, keeps SDL's decoded buffer for the
 * object's lifetime and copies byte ranges out of it. Separately, it converts raw samples in SDL's
 * integer or 32-bit float formats to mono 16-bit at a chosen rate. open reads the bytes, SDL
 * parses them from memory, and the destructor frees the buffer with SDL's matching call.
 * convertToMono16 decodes every sample to a float, averages each frame's channels, then resamples
 * linearly.
 */
#include "AudioFile.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "WavCheck.h"

namespace platform {

std::unique_ptr<AudioFile> AudioFile::open(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The loader allocates what the header claims: check the claims first, in the bytes it loads.
    std::string bytes;
    // SDL_RWFromConstMem takes an int size, so larger files are refused before the cast.
    if (!readWavFile(path, &bytes, nullptr) || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source || !SDL_LoadWAV_RW(source, /*freesrc=*/1, &spec, &data, &length)) return nullptr;
    std::unique_ptr<AudioFile> file(new AudioFile);
    file->format_ = AudioFormat{spec.freq, spec.channels, spec.format};
    file->data_ = data;
    file->length_ = length;
    return file;
}

AudioFile::~AudioFile() { SDL_FreeWAV(data_); }

bool AudioFile::readBytes(uint64_t offset, uint64_t count, void* out) const {
    // Comparing offset with length_ first keeps length_ - offset from wrapping. With length 100
    // and offset 90, a count of 10 passes and 11 fails.
    if (offset > length_ || count > length_ - offset) return false;
    if (count > 0) std::memcpy(out, data_ + offset, count);
    return true;
}

namespace {

// One sample of an SDL audio format as a float in [-1, 1]; nothing for formats we do not know.
bool decodeSample(const uint8_t* p, uint16_t format, float* out) {
    const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
    uint32_t raw = 0;
    for (int i = 0; i < bytes; ++i)
        raw |= uint32_t{p[SDL_AUDIO_ISBIGENDIAN(format) ? bytes - 1 - i : i]} << (8 * i);
    if (SDL_AUDIO_ISFLOAT(format)) {
        if (bytes != 4) return false;
        float f;
        std::memcpy(&f, &raw, sizeof f);
        *out = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        return true;
    }
    if (bytes != 1 && bytes != 2 && bytes != 4) return false;
    const int bits = bytes * 8;
    const double half = std::ldexp(1.0, bits - 1);
    double v;
    if (SDL_AUDIO_ISSIGNED(format)) {
        int64_t signedRaw = raw;
        // Sign-extends from the sample width: 16-bit 0x8000 becomes -32768, which divides to -1.0.
        if (raw & (uint32_t{1} << (bits - 1))) signedRaw -= int64_t{1} << bits;
        v = static_cast<double>(signedRaw) / half;
    } else {
        // Unsigned samples centre on half: 8-bit 128 gives 0, 0 gives -1 and 255 gives about
        // 0.992.
        v = (static_cast<double>(raw) - half) / half;
    }
    *out = static_cast<float>(v);
    return true;
}

}  // namespace

std::optional<std::vector<int16_t>> convertToMono16(const void* data, uint64_t bytes,
                                                    const AudioFormat& from, int sampleRate) {
    const int sampleBytes = SDL_AUDIO_BITSIZE(from.sampleFormat) / 8;
    if (sampleRate <= 0 || from.sampleRate <= 0 || from.channels <= 0 || sampleBytes <= 0)
        return std::nullopt;
    const uint64_t frameBytes = static_cast<uint64_t>(sampleBytes) * static_cast<uint64_t>(from.channels);
    // Two channels of 16 bits make 4-byte frames, so 10 bytes give 2 frames.
    const uint64_t frames = bytes / frameBytes;  // a torn last frame is dropped

    // Mix the channels down.
    std::vector<float> mono(static_cast<size_t>(frames));
    const auto* p = static_cast<const uint8_t*>(data);
    for (uint64_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < from.channels; ++c) {
            float v;
            if (!decodeSample(p + f * frameBytes + static_cast<uint64_t>(c) * sampleBytes, from.sampleFormat, &v))
                return std::nullopt;
            sum += v;
        }
        mono[f] = sum / static_cast<float>(from.channels);
    }

    // Resample linearly; short effects need no more, and it keeps their length exact.
    const double outCount = std::round(static_cast<double>(frames) * sampleRate / from.sampleRate);
    if (outCount > static_cast<double>(std::numeric_limits<int32_t>::max() / 2)) return std::nullopt;
    std::vector<int16_t> out(static_cast<size_t>(outCount));
    const double step = static_cast<double>(from.sampleRate) / sampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        double pos = static_cast<double>(i) * step;
        // Clamping both indices holds the last sample steady once pos passes the end.
        size_t i0 = std::min(static_cast<size_t>(pos), mono.size() - 1);
        size_t i1 = std::min(i0 + 1, mono.size() - 1);
        double frac = pos - static_cast<double>(i0);
        double v = mono[i0] * (1.0 - frac) + mono[i1] * frac;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return out;
}

}  // namespace platform
