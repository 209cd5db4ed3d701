#pragma once
// The audio output as the audio thread mixes it (music and effects, after the last stage), block
// after block, and what a click is in it: a step from one frame to the next.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "SystemSound.h"
#include "TestSupport.h"

namespace testing_support {

// How long a test waits for the audio thread to get somewhere (so much mixed, or silence). It
// mixes in real time, so only a stalled thread takes this long, however busy the machine; a
// healthy one ends the wait as soon as it is there.
constexpr double kMixDeadlineSeconds = 30.0;

// Records the output from its construction on (opening the output when it is not open yet).
class OutputRecorder {
public:
    OutputRecorder() {
        platform::setSystemSoundOutputTapForTesting([this](const int16_t* s, size_t n) {
            std::lock_guard<std::mutex> lock(mutex_);
            samples_.insert(samples_.end(), s, s + n);
        });
        Uint16 format = 0;
        if (!Mix_QuerySpec(&rate_, &format, &channels_)) channels_ = 0;
    }
    ~OutputRecorder() { platform::setSystemSoundOutputTapForTesting(nullptr); }
    OutputRecorder(const OutputRecorder&) = delete;
    OutputRecorder& operator=(const OutputRecorder&) = delete;

    bool ready() const { return channels_ > 0; }
    int channels() const { return channels_; }
    size_t framesOf(double seconds) const { return static_cast<size_t>(seconds * rate_); }

    // Waits until the seconds have been mixed beyond what is recorded now; false when the audio
    // thread has not got that far by the deadline.
    bool recordFor(double seconds) {
        const size_t wanted = (frames() + framesOf(seconds)) * static_cast<size_t>(channels_);
        return pollUntil(
            [&] {
                std::lock_guard<std::mutex> lock(mutex_);
                return samples_.size() >= wanted;
            },
            std::chrono::duration<double>(kMixDeadlineSeconds));
    }
    size_t frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0;
    }
    std::vector<int16_t> samples() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
    int rate_ = 0, channels_ = 0;
};

// The largest step from one frame to the next in any channel, of frames [from, to) of interleaved
// samples, as a fraction of full scale.
inline double largestStep(const std::vector<int16_t>& s, int channels, size_t from = 0, size_t to = SIZE_MAX) {
    const size_t c = static_cast<size_t>(channels);
    to = std::min(to, s.size() / c);
    int worst = 0;
    for (size_t f = from + 1; f < to; ++f) {
        for (size_t k = 0; k < c; ++k) worst = std::max(worst, std::abs(s[f * c + k] - s[(f - 1) * c + k]));
    }
    return worst / 32768.0;
}

// The largest sample, as a fraction of full scale, of frames [from, to).
inline double peakLevel(const std::vector<int16_t>& s, int channels, size_t from = 0, size_t to = SIZE_MAX) {
    const size_t c = static_cast<size_t>(channels);
    to = std::min(to, s.size() / c);
    int peak = 0;
    for (size_t i = from * c; i < to * c; ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak / 32768.0;
}

}  // namespace testing_support
