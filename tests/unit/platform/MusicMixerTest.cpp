// The music's mix: plays and repeats, the fade of a track that is stopped or replaced, the glide
// of a volume change, and who lets go of a track's memory.
#include "MusicMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using platform::MusicMixer;

constexpr int kRate = 44100;
const int kFadeFrames = static_cast<int>(std::lround(MusicMixer::kFadeSeconds * kRate));

MusicMixer::Track track(std::vector<int16_t> samples, int channels = 1) {
    auto held = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    return {std::shared_ptr<const int16_t>(held, held->data()), held->size() / static_cast<size_t>(channels), channels};
}

// A steady level: where the gain goes shows in every sample.
MusicMixer::Track level(int16_t value, size_t frames = 100000) { return track(std::vector<int16_t>(frames, value)); }

// Mixes the frames into silence and returns them (interleaved).
std::vector<int16_t> mix(MusicMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * static_cast<size_t>(mixer.channels()), 0);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(MusicMixerTest, ATrackPlaysItsRepeatsSeamlesslyThenEnds) {
    struct Case {
        int64_t repeats;
        int plays;  // -1: on and on
    };
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{-1, -1}}) {
        SCOPED_TRACE(c.repeats);
        MusicMixer mixer(2, kRate);
        const uint64_t key = mixer.play(track({10, 20, 30}), c.repeats, 1.0f);
        ASSERT_NE(key, 0u);
        const std::vector<int16_t> out = mix(mixer, 30);
        for (size_t f = 0; f < 30; ++f) {
            const int16_t want = c.plays < 0 || f < 3u * static_cast<size_t>(c.plays) ? static_cast<int16_t>(10 * (f % 3 + 1)) : 0;
            ASSERT_EQ(out[2 * f], want) << "frame " << f;
            ASSERT_EQ(out[2 * f + 1], want) << "a one-channel track sounds on both";
        }
        EXPECT_EQ(mixer.isPlaying(key), c.plays < 0);
        EXPECT_EQ(mixer.isSounding(), c.plays < 0);
    }

    // A track of the mixer's channels plays as it is; one of other channels does not play.
    MusicMixer mixer(2, kRate);
    ASSERT_NE(mixer.play(track({1, -1, 2, -2}, 2), 0, 1.0f), 0u);
    EXPECT_EQ(mix(mixer, 3), (std::vector<int16_t>{1, -1, 2, -2, 0, 0}));
    EXPECT_EQ(mixer.play(track({1, 2, 3}, 3), 0, 1.0f), 0u);
    EXPECT_EQ(mixer.play(track({}), 0, 1.0f), 0u);
}

TEST(MusicMixerTest, AStoppedOrReplacedTrackFadesOutAndTheNextStartsAfterIt) {
    MusicMixer mixer(1, kRate);
    const uint64_t first = mixer.play(level(10000), -1, 1.0f);
    EXPECT_EQ(mix(mixer, 10), std::vector<int16_t>(10, 10000));

    const uint64_t second = mixer.play(level(5000), -1, 1.0f);
    EXPECT_FALSE(mixer.isPlaying(first)) << "replaced";
    EXPECT_TRUE(mixer.isPlaying(second));
    std::vector<int16_t> out = mix(mixer, static_cast<size_t>(kFadeFrames) + 10);
    EXPECT_EQ(out.front(), std::lround(10000 * (1.0 - 1.0 / kFadeFrames)));
    for (int f = 1; f < kFadeFrames; ++f) {
        ASSERT_LT(out[f], out[f - 1]) << "falls steadily, frame " << f;
        ASSERT_LE(out[f - 1] - out[f], 10000 / kFadeFrames + 1) << "frame " << f;
    }
    EXPECT_EQ(out[kFadeFrames + 1], 5000) << "the next track, once the fade is over";

    mixer.stop(second);
    mixer.stop(first);  // an old key: nothing
    EXPECT_FALSE(mixer.isPlaying(second)) << "a stop is a stop at once";
    EXPECT_TRUE(mixer.isSounding()) << "while it fades";
    out = mix(mixer, static_cast<size_t>(kFadeFrames) + 1);
    EXPECT_GT(out.front(), 4990);
    EXPECT_FALSE(mixer.isSounding());
    EXPECT_EQ(mixer.quietMixes(), 0u);
    EXPECT_EQ(mix(mixer, 10), std::vector<int16_t>(10, 0));
    EXPECT_EQ(mixer.quietMixes(), 1u);

    // A track stopped before any of it was mixed has nothing to fade: the next starts at once.
    mixer.stop(mixer.play(level(7000), -1, 1.0f));
    EXPECT_FALSE(mixer.isSounding());
    mixer.play(level(3000), -1, 1.0f);
    EXPECT_EQ(mix(mixer, 1).front(), 3000);
    mixer.stopAll();
    mix(mixer, static_cast<size_t>(kFadeFrames) + 1);

    // Changes faster than the fade: only what was heard fades; the last track plays.
    uint64_t key = 0;
    for (int i = 0; i < MusicMixer::kVoices + 2; ++i) {
        key = mixer.play(level(static_cast<int16_t>(100 * (i + 1))), -1, 1.0f);
        ASSERT_TRUE(mixer.isPlaying(key)) << i;
        mix(mixer, static_cast<size_t>(kFadeFrames) / 3);
    }
    EXPECT_EQ(mix(mixer, static_cast<size_t>(kFadeFrames)).back(), 100 * (MusicMixer::kVoices + 2));
}

TEST(MusicMixerTest, AVolumeChangeGlides) {
    MusicMixer mixer(1, kRate);
    const uint64_t key = mixer.play(level(10000), -1, 1.0f);
    EXPECT_EQ(mix(mixer, 10).back(), 10000) << "heard";
    mixer.setVolume(key, 0.5f);
    const std::vector<int16_t> out = mix(mixer, static_cast<size_t>(kFadeFrames));
    EXPECT_GT(out.front(), 9990);
    EXPECT_EQ(out[kFadeFrames / 2 + 1], 5000);
    EXPECT_EQ(out.back(), 5000);
    mixer.setVolume(key, std::nanf(""));
    EXPECT_EQ(mix(mixer, static_cast<size_t>(kFadeFrames)).back(), 0) << "a volume that is no number is none";
    EXPECT_TRUE(mixer.isPlaying(key)) << "turned down, not stopped";
}

// A track turned down before any of it was heard starts at that volume: nothing of it sounds at
// the volume it was started with, whether it waits for the track before it to fade out or
// nothing played before it.
TEST(MusicMixerTest, ATrackGivenAVolumeBeforeItIsHeardStartsAtIt) {
    struct Case {
        bool afterAnother;
        float volume;
    };
    for (Case c : {Case{true, 0.0f}, Case{true, 0.2f}, Case{false, 0.0f}, Case{false, 0.2f}}) {
        SCOPED_TRACE(::testing::Message() << (c.afterAnother ? "after another track" : "alone") << ", volume "
                                          << c.volume);
        MusicMixer mixer(1, kRate);
        if (c.afterAnother) {
            mixer.play(level(-10000), -1, 1.0f);
            mix(mixer, 100);
        }
        const uint64_t key = mixer.play(level(10000, kRate), -1, 1.0f);
        mixer.setVolume(key, c.volume);
        const std::vector<int16_t> out = mix(mixer, kRate);
        const int16_t peak = *std::max_element(out.begin(), out.end());
        EXPECT_LE(peak, std::lround(10000 * c.volume)) << "the loudest sample";
        EXPECT_EQ(out.back(), std::lround(10000 * c.volume));
        EXPECT_TRUE(mixer.isPlaying(key));
    }
}

// The audio thread mixes, and freeing some megabytes there could break up the sound: a track
// that ends, or fades out, while nobody else holds it is let go only by the owner's calls.
TEST(MusicMixerTest, OnlyTheOwnerLetsGoOfATrack) {
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "faded out" : "ended");
        MusicMixer mixer(1, kRate);
        std::weak_ptr<const int16_t> held;
        {
            MusicMixer::Track t = level(1, 10);
            held = t.samples;
            const uint64_t key = mixer.play(std::move(t), stopped ? -1 : 0, 1.0f);
            if (stopped) mixer.stop(key);
        }
        EXPECT_EQ(mixer.holdsStoppedTracks(), stopped);
        mix(mixer, static_cast<size_t>(kFadeFrames) + 1);
        ASSERT_FALSE(mixer.isSounding());
        EXPECT_TRUE(mixer.holdsStoppedTracks());
        EXPECT_FALSE(held.expired());
        {
            const std::vector<MusicMixer::Track> released = mixer.releaseSilentTracks();
            EXPECT_EQ(released.size(), 1u);
            EXPECT_FALSE(held.expired()) << "the caller frees it";
        }
        EXPECT_TRUE(held.expired());
        EXPECT_FALSE(mixer.holdsStoppedTracks());
    }
}

}  // namespace
