// The effects' mix: voices per sound, the limiter over the music, and the bomb's fourteen blasts
// mixed from the game's own explosion sounds, loaded as the game loads them.
#include "EffectMixer.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AudioOutput.h"

// The heap allocations a thread makes while it counts them (see AllocationCount).
namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
}  // namespace

// Every form without an alignment is replaced, so that whatever one of them allocates another
// frees (also under the address sanitizer, which tells its own forms apart). GCC takes the
// malloc/free pairs for a mismatch once the replacements are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Counts this thread's allocations from construction on.
class AllocationCount {
public:
    AllocationCount() {
        t_allocations = 0;
        t_counting = true;
    }
    ~AllocationCount() { t_counting = false; }
    long made() const { return t_allocations; }
};

using platform::EffectMixer;

struct Peak {
    int32_t max = 0;
    size_t railed = 0;  // samples at full scale: clipped
    size_t count = 0;
    void add(const int16_t* s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            max = std::max<int32_t>(max, std::abs(static_cast<int32_t>(s[i])));
            if (s[i] >= 32767 || s[i] <= -32767) ++railed;
        }
        count += n;
    }
};

// A sound of the game as the output plays it (interleaved 16-bit samples of the output's format).
class GameSound {
public:
    // Loads after the output is open: the sound is converted to its format.
    explicit GameSound(const std::string& name) {
        const std::string path = std::string(TV_TEST_RESOURCE_DIR) + "/" + name + ".wav";
        if (std::filesystem::exists(path)) chunk_ = Mix_LoadWAV(path.c_str());
    }
    ~GameSound() {
        if (chunk_) Mix_FreeChunk(chunk_);
    }
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;
    explicit operator bool() const { return chunk_ != nullptr; }
    const int16_t* samples() const { return reinterpret_cast<const int16_t*>(chunk_->abuf); }
    size_t frames(int channels) const { return chunk_->alen / (sizeof(int16_t) * static_cast<size_t>(channels)); }

private:
    Mix_Chunk* chunk_ = nullptr;
};

class GameSoundMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
        if (!platform::openAudioOutput()) GTEST_SKIP() << "no audio output";
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
        ASSERT_EQ(format, AUDIO_S16SYS);
        blast1 = std::make_unique<GameSound>("SOUND_ExplotionBuild1");
        blast2 = std::make_unique<GameSound>("SOUND_ExplotionBuild2");
        musicSound = std::make_unique<GameSound>("BGM_Game");
        if (!*blast1 || !*blast2 || !*musicSound) GTEST_SKIP() << "the game's sounds are not built";
    }
    // Mixes the seconds in blocks of the output's size, over the music from its start when
    // withMusic, and measures the result.
    Peak mixFor(EffectMixer& mixer, double seconds, bool withMusic, size_t* musicAt = nullptr) {
        const GameSound& music = *musicSound;
        const size_t block = 1024;
        const size_t frames = static_cast<size_t>(seconds * rate);
        size_t local = 0;
        size_t& at = musicAt ? *musicAt : local;
        Peak peak;
        std::vector<int16_t> stream(block * static_cast<size_t>(channels));
        for (size_t done = 0; done < frames; done += block) {
            std::fill(stream.begin(), stream.end(), 0);
            if (withMusic) {
                const size_t n = std::min(block, music.frames(channels) - at) * static_cast<size_t>(channels);
                std::copy_n(music.samples() + at * static_cast<size_t>(channels), n, stream.begin());
                at += n / static_cast<size_t>(channels);
            }
            mixer.mix(stream.data(), block);
            peak.add(stream.data(), stream.size());
        }
        return peak;
    }

    int rate = 0, channels = 0;
    std::unique_ptr<GameSound> blast1, blast2, musicSound;
};

TEST_F(GameSoundMixTest, TheBombsFourteenBlastsTakeSixVoicesAndNeverClip) {
    struct Case {
        const char* what;
        unsigned seed;  // 0: every blast is the first sound
        bool withMusic;
    };
    const Case cases[] = {
        {"one sound only", 0, false},
        {"both sounds, as the game picks them", 1, false},
        {"both sounds over the game's music", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectMixer mixer(channels, rate);
        std::srand(c.seed);
        for (int n = 0; n < 14; ++n) {
            const bool first = c.seed == 0 || std::rand() % 2 == 0;
            const GameSound& s = first ? *blast1 : *blast2;
            mixer.play(first ? 1 : 2, s.samples(), s.frames(channels));
        }
        EXPECT_LE(mixer.voicesOf(1), EffectMixer::kCopiesPerSound);
        EXPECT_LE(mixer.voicesOf(2), EffectMixer::kCopiesPerSound);
        EXPECT_LE(mixer.voicesInUse(), 6);
        EXPECT_GE(EffectMixer::kVoices - mixer.voicesInUse(), 10) << "voices left for the other effects";

        const Peak peak = mixFor(mixer, 0.5, c.withMusic);
        EXPECT_LE(peak.max, EffectMixer::kCeiling);
        EXPECT_EQ(peak.railed, 0u);
        EXPECT_GE(peak.max, 16000) << "still a loud bang";
    }
}

TEST_F(GameSoundMixTest, ASingleEffectPlaysUntouchedAlsoRightAfterTheBomb) {
    EffectMixer mixer(channels, rate);
    const GameSound& one = *blast1;
    const size_t frames = one.frames(channels);
    auto expectUntouched = [&] {
        ASSERT_TRUE(mixer.play(1, one.samples(), frames));
        std::vector<int16_t> out(frames * static_cast<size_t>(channels), 0);
        mixer.mix(out.data(), frames);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), one.samples()));
        EXPECT_EQ(mixer.gain(), 1.0f);
        EXPECT_EQ(mixer.voicesInUse(), 0) << "freed at its end";
    };
    expectUntouched();

    for (int n = 0; n < 14; ++n) {
        const GameSound& s = n % 2 ? *blast1 : *blast2;
        mixer.play(2 + n % 2, s.samples(), s.frames(channels));
    }
    mixFor(mixer, 0.02, false);
    EXPECT_LT(mixer.gain(), 0.5f) << "the bomb is turned down at once";
    while (mixer.voicesInUse() > 0) mixFor(mixer, 0.1, false);
    mixFor(mixer, EffectMixer::kReleaseSeconds, false);
    expectUntouched();
}

// The mix runs on the audio thread, where waiting for the heap can break up the sound: once made,
// the mixer takes no memory, also on its first mix and for a stream longer than its block.
TEST(EffectMixerTest, MixingTakesNoMemory) {
    const int channels = 2;
    const size_t frames = 3000;  // more than one block
    std::vector<int16_t> sound(frames * channels, 1000);
    EffectMixer mixer(channels, 44100);
    ASSERT_TRUE(mixer.play(1, sound.data(), frames));
    std::vector<int16_t> stream(frames * channels, 0);
    {
        AllocationCount count;
        mixer.mix(stream.data(), frames);
        EXPECT_EQ(count.made(), 0);
    }
    EXPECT_TRUE(std::all_of(stream.begin(), stream.end(), [](int16_t v) { return v == 1000; }));
    EXPECT_EQ(mixer.voicesInUse(), 0);
}

TEST(EffectMixerTest, AFourthCopyRestartsTheOldestAndOtherSoundsKeepTheirVoices) {
    // One channel; each sound counts up so that the sum shows where every copy is.
    const int16_t ramp[] = {1, 2, 3, 4, 5, 6};
    const int16_t other[] = {100, 100, 100, 100};
    EffectMixer mixer(1, 44100);
    auto step = [&] {
        int16_t out = 0;
        mixer.mix(&out, 1);
        return out;
    };
    mixer.play(1, ramp, 6);
    EXPECT_EQ(step(), 1);
    mixer.play(1, ramp, 6);
    EXPECT_EQ(step(), 2 + 1);
    mixer.play(1, ramp, 6);
    EXPECT_EQ(step(), 3 + 2 + 1);
    ASSERT_TRUE(mixer.play(1, ramp, 6));
    EXPECT_EQ(mixer.voicesOf(1), 3);
    EXPECT_EQ(step(), 1 + 3 + 2) << "the oldest copy starts again; the others play on";
    ASSERT_TRUE(mixer.play(2, other, 4));
    EXPECT_EQ(step(), 2 + 4 + 3 + 100);

    // Every voice busy with other sounds: the request is dropped.
    EffectMixer full(1, 44100);
    for (uint32_t s = 1; s <= EffectMixer::kVoices; ++s) ASSERT_TRUE(full.play(s, ramp, 6));
    EXPECT_FALSE(full.play(EffectMixer::kVoices + 1, ramp, 6));
    EXPECT_EQ(full.voicesInUse(), EffectMixer::kVoices);
}

}  // namespace
