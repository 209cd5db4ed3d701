#pragma once
// The mix of the short effects (system sounds) into the audio output, after the music: a fixed
// set of voices, at most a few copies of one sound at once, and a limiter on the effects so that
// music and effects together never clip. A single effect over quiet music plays untouched; a
// crowd of loud ones (a bomb's fourteen blasts in one frame) is turned down at once and comes
// back up over a quarter of a second.
//
// Not thread-safe: the owner serialises calls (the audio thread mixes while the game plays).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class EffectMixer {
public:
    static constexpr int kVoices = 16;
    // Copies of one sound that play at once; a further request restarts the oldest copy, so a
    // burst of one effect cannot take the voices the others need.
    static constexpr int kCopiesPerSound = 3;
    // The largest output sample the effects may lead to: just under full scale (-0.2 dBFS).
    static constexpr int32_t kCeiling = 32000;
    // Seconds in which the effects' gain comes back from 0 to 1 once the mix allows it.
    static constexpr float kReleaseSeconds = 0.25f;

    // The frames one mix() works on at once when none are given: the audio output's block.
    static constexpr size_t kDefaultBlockFrames = 1024;

    // channels: interleaved samples per frame; rate: frames per second; blockFrames: the most
    // frames mixed at once (a longer stream is mixed in pieces of that many). All the memory the
    // mix needs is taken here: mix() runs on the audio thread and never allocates.
    EffectMixer(int channels, int rate, size_t blockFrames = kDefaultBlockFrames);

    // Starts a sound (sound: its non-zero key; samples: frames x channels interleaved 16-bit
    // samples that stay valid until the sound ends or is stopped). Answers false when the
    // request is dropped: every voice busy with other sounds, or nothing to play.
    bool play(uint32_t sound, const int16_t* samples, size_t frames);
    // Silences every copy of the sound.
    void stop(uint32_t sound);
    void stopAll();

    int voicesInUse() const;
    int voicesOf(uint32_t sound) const;
    // Plays started so far, restarts of a copy included.
    uint64_t starts() const { return starts_; }
    int channels() const { return channels_; }
    // The gain the effects had at the end of the last mix (1: untouched).
    float gain() const { return gain_; }

    // Adds the playing voices to the stream (frames x channels samples, holding the music) and
    // moves them on; voices that reach their end are freed.
    void mix(int16_t* stream, size_t frames);

private:
    // mix() for at most the block's frames.
    void mixBlock(int16_t* stream, size_t frames);

    struct Voice {
        uint32_t sound = 0;  // 0: free
        const int16_t* samples = nullptr;
        size_t frames = 0;
        size_t pos = 0;
        uint64_t started = 0;  // order of the starts: the oldest copy is restarted first
    };

    int channels_;
    float releasePerFrame_;
    float gain_ = 1.0f;
    uint64_t starts_ = 0;
    Voice voices_[kVoices];
    std::vector<int32_t> sum_;  // the effects' sum of one block, sized at construction
};

}  // namespace platform
