#include "EffectMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

EffectMixer::EffectMixer(int channels, int rate, size_t blockFrames)
    : channels_(std::max(1, channels)),
      releasePerFrame_(1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, rate)))),
      sum_(std::max<size_t>(1, blockFrames) * static_cast<size_t>(channels_)) {}

bool EffectMixer::play(uint32_t sound, const int16_t* samples, size_t frames) {
    if (sound == 0 || !samples || frames == 0) return false;
    int copies = 0;
    Voice* oldest = nullptr;
    Voice* idle = nullptr;
    for (Voice& v : voices_) {
        if (v.sound == sound) {
            ++copies;
            if (!oldest || v.started < oldest->started) oldest = &v;
        } else if (v.sound == 0 && !idle) {
            idle = &v;
        }
    }
    Voice* voice = copies >= kCopiesPerSound ? oldest : idle;
    if (!voice) return false;
    *voice = Voice{sound, samples, frames, 0, ++starts_};
    return true;
}

void EffectMixer::stop(uint32_t sound) {
    for (Voice& v : voices_)
        if (v.sound == sound) v = Voice{};
}

void EffectMixer::stopAll() {
    for (Voice& v : voices_) v = Voice{};
}

int EffectMixer::voicesInUse() const {
    return static_cast<int>(std::count_if(std::begin(voices_), std::end(voices_), [](const Voice& v) { return v.sound != 0; }));
}

int EffectMixer::voicesOf(uint32_t sound) const {
    if (sound == 0) return 0;
    return static_cast<int>(
        std::count_if(std::begin(voices_), std::end(voices_), [sound](const Voice& v) { return v.sound == sound; }));
}

void EffectMixer::mix(int16_t* stream, size_t frames) {
    const size_t block = sum_.size() / static_cast<size_t>(channels_);
    for (size_t done = 0; done < frames; done += block) {
        mixBlock(stream + done * static_cast<size_t>(channels_), std::min(block, frames - done));
    }
}

void EffectMixer::mixBlock(int16_t* stream, size_t frames) {
    const float start = gain_;
    const float recovered = std::min(1.0f, start + releasePerFrame_ * static_cast<float>(frames));
    if (voicesInUse() == 0) {
        gain_ = recovered;
        return;
    }

    // The effects' sum, in 32 bits: nothing saturates before the limiter has seen it.
    const size_t n = frames * static_cast<size_t>(channels_);
    std::fill_n(sum_.begin(), n, 0);
    for (Voice& v : voices_) {
        if (v.sound == 0) continue;
        const size_t count = std::min(frames, v.frames - v.pos) * static_cast<size_t>(channels_);
        const int16_t* src = v.samples + v.pos * static_cast<size_t>(channels_);
        for (size_t i = 0; i < count; ++i) sum_[i] += src[i];
        v.pos += count / static_cast<size_t>(channels_);
        if (v.pos >= v.frames) v = Voice{};
    }

    // The largest gain at which no sample of music plus effects passes the ceiling. A sample
    // within it at full gain is within it at any lower gain too (music alone never passes it,
    // unless the music itself is that loud, which the effects cannot mend).
    float allowed = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        const int32_t fx = sum_[i];
        const int32_t music = stream[i];
        if (std::abs(music + fx) <= kCeiling) continue;
        const int32_t room = fx > 0 ? kCeiling - music : -kCeiling - music;
        const float g = (fx > 0) == (room > 0) ? static_cast<float>(room) / static_cast<float>(fx) : 0.0f;
        allowed = std::min(allowed, g);
    }

    // The whole block is the look-ahead: a lower gain applies from its first frame on; a higher
    // one is reached gradually and never above what the block allows.
    const float target = std::min(allowed, recovered);
    float g = target;
    for (size_t f = 0; f < frames; ++f) {
        if (target > start) g = std::min(target, start + releasePerFrame_ * static_cast<float>(f + 1));
        for (int c = 0; c < channels_; ++c) {
            const size_t i = f * static_cast<size_t>(channels_) + static_cast<size_t>(c);
            const long out = stream[i] + std::lround(g * static_cast<float>(sum_[i]));
            stream[i] = static_cast<int16_t>(std::clamp<long>(out, -32768, 32767));
        }
    }
    gain_ = g;
}

}  // namespace platform
