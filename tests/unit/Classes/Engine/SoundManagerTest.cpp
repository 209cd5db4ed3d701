#include "SoundManager.h"

#include <AL/alext.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "Paths.h"
#include "SingletonSoundManager.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "tests/unit/platform/OutputRecorder.h"
#include "tests/unit/platform/TestWav.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::WavSpec;
using testing_support::writeWav;

namespace {

// Resources and data live in a folder of the test's own; the options start on their defaults
// (effects and music on) and OpenAL opens nothing unless a test says otherwise.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never a real sound card, also when the runner did not say so; the output opens once
        // per process, so this must come before the first sound.
        setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
        previousRoot_ = platform::resourceRoot();
        platform::setResourceRoot(dir.path());
        platform::setDataDir(dir.path());
        resetAll();
        SingletonSoundManager::setDeviceOpenerForTesting([] { return SingletonSoundManager::OpenedDevice{}; });
    }
    void TearDown() override {
        resetAll();
        SingletonSoundManager::setDeviceOpenerForTesting(nullptr);
        platform::setResourceRoot(previousRoot_);
    }
    static void resetAll() {
        SingletonSoundManager::resetForTesting();
        SoundManager::resetForTesting();
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }
    static UserOptions* options() { return UserOptions::getInstance(); }
    std::string res(const std::string& name) const { return dir.path() + "/" + name; }

    TempDir dir;
    std::string previousRoot_;
};

// ---- effects

TEST_F(SoundTest, EffectsSwitchOffPlaysAndCachesNothing) {
    writeWav(res("SOUND_Click.wav"), WavSpec{.seconds = 1.0});
    options()->SetSound(false);
    SoundManager* sm = SoundManager::sharedSoundManager();
    sm->playSystemSound("SOUND_Click", "wav");
    EXPECT_TRUE(sm->soundIDDic().empty());
    EXPECT_EQ(platform::playingSystemSounds(), 0);
}

TEST_F(SoundTest, EffectIsCreatedOnceAndPlayedEachTime) {
    writeWav(res("SOUND_Click.wav"), WavSpec{.seconds = 1.0});
    SoundManager* sm = SoundManager::sharedSoundManager();
    EXPECT_EQ(sm, SoundManager::sharedSoundManager());
    sm->playSystemSound("SOUND_Click", "wav");
    ASSERT_EQ(sm->soundIDDic().size(), 1u);
    const platform::SystemSoundID first = sm->soundIDDic().at("SOUND_Click");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(platform::playingSystemSounds(), 1);

    sm->playSystemSound("SOUND_Click", "wav");
    EXPECT_EQ(sm->soundIDDic().size(), 1u);
    EXPECT_EQ(sm->soundIDDic().at("SOUND_Click"), first);
    EXPECT_EQ(platform::playingSystemSounds(), 2) << "both plays sound together";
}

TEST_F(SoundTest, MissingOrBrokenEffectFileIsLoggedOrSilencedAndPlaysNothing) {
    testing_support::writeBytes(res("SOUND_Broken.wav"), {'R', 'I', 'F', 'F', 1, 2, 3});
    LogCapture log;
    SoundManager* sm = SoundManager::sharedSoundManager();
    sm->playSystemSound("SOUND_Missing", "wav");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Exception from playSystemSound: ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(" for 'wav'"), std::string::npos) << log.lines()[0];
    EXPECT_FALSE(sm->soundIDDic().contains("SOUND_Missing")) << "a missing file is looked for again";

    // A file that is there but no sound is tried once and stays silent.
    sm->playSystemSound("SOUND_Broken", "wav");
    sm->playSystemSound("SOUND_Broken", "wav");
    EXPECT_EQ(sm->soundIDDic().at("SOUND_Broken"), 0u);
    EXPECT_EQ(platform::playingSystemSounds(), 0);

    // A header that claims a 4 GB data chunk: refused in one line before the mixer allocates.
    std::vector<uint8_t> lying = testing_support::makeWav(WavSpec{.seconds = 0.01});
    for (int i = 0; i < 4; ++i) lying[40 + i] = 0xF0 | (i ? 0xF : 0);
    testing_support::writeBytes(res("SOUND_Lying.wav"), lying);
    log.clear();
    sm->playSystemSound("SOUND_Lying", "wav");
    sm->playSystemSound("SOUND_Lying", "wav");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(res("SOUND_Lying.wav") + " is refused"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("plays as silence"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(sm->soundIDDic().at("SOUND_Lying"), 0u);
    EXPECT_EQ(platform::playingSystemSounds(), 0);
}

// ---- music

class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        writeWav(res("BGM_MENU.wav"), WavSpec{.seconds = 2.0});
        writeWav(res("BGM_Game.wav"), WavSpec{.seconds = 2.0});
        music = SingletonSoundManager::sharedSoundManager();
        music->loadBackgroundMusicWithKey("BGM_MENU", "BGM_MENU", "wav");
        music->loadBackgroundMusicWithKey("BGM_Game", "BGM_Game", "wav");
    }
    // Whether the manager's track plays (a track that was stopped and still fades out does not).
    bool playing() const {
        platform::AudioPlayer* player = music->backgroundMusicPlayer();
        return player && player->isPlaying();
    }
    SingletonSoundManager* music = nullptr;
};

TEST_F(MusicTest, EachSwitchGatesOnlyItsOwnSounds) {
    writeWav(res("SOUND_Click.wav"), WavSpec{.seconds = 1.0});
    struct Case {
        bool sound, bgm;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "sound " << c.sound << ", bgm " << c.bgm);
        options()->SetSound(c.sound);
        options()->SetBGM(c.bgm);
        LogCapture log;
        music->playMusicWithKey("BGM_MENU", static_cast<uint32_t>(-1));
        SoundManager::sharedSoundManager()->playSystemSound("SOUND_Click", "wav");
        EXPECT_EQ(playing(), c.bgm);
        EXPECT_EQ(platform::playingSystemSounds() != 0, c.sound);
        EXPECT_TRUE(log.lines().empty());
        music->stopPlayingMusic();
        platform::stopAllSystemSounds();
    }
}

TEST_F(MusicTest, UnknownKeyLeavesTheCurrentTrackPlaying) {
    music->playMusicWithKey("BGM_MENU", static_cast<uint32_t>(-1));
    platform::AudioPlayer* playing = music->backgroundMusicPlayer();
    ASSERT_TRUE(playing && playing->isPlaying());

    LogCapture log;
    music->playMusicWithKey("BGM_NOPE", static_cast<uint32_t>(-1));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR SoundEngine: The music key 'BGM_NOPE' could not be found"});
    EXPECT_EQ(music->backgroundMusicPlayer(), playing);
    EXPECT_TRUE(playing->isPlaying());
}

TEST_F(MusicTest, KeysOfMissingOrUnplayableFilesLogTheirOwnLines) {
    testing_support::writeBytes(res("BGM_BAD.wav"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    LogCapture log;
    music->loadBackgroundMusicWithKey("BGM_ENDING", "BGM_ENDING", "wav");  // not among the resources
    music->loadBackgroundMusicWithKey("BGM_BAD", "BGM_BAD", "wav");
    EXPECT_FALSE(music->musicLibrary().contains("BGM_ENDING"));
    music->playMusicWithKey("BGM_ENDING", static_cast<uint32_t>(-1));
    music->playMusicWithKey("BGM_BAD", static_cast<uint32_t>(-1));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ERROR SoundEngine: no music file BGM_ENDING.wav for key 'BGM_ENDING'",
                               "ERROR SoundEngine: The music key 'BGM_ENDING' could not be found",
                               "ERROR SoundManager: the music file " + res("BGM_BAD.wav") + " cannot be played",
                               "ERROR SoundManager: Could not play music for key 'BGM_BAD'",
                           }));
    EXPECT_FALSE(playing());
}

TEST_F(MusicTest, RepeatCountIsHonoured) {
    writeWav(res("BGM_SHORT.wav"), WavSpec{.seconds = 0.05});
    music->loadBackgroundMusicWithKey("BGM_SHORT", "BGM_SHORT", "wav");

    // Played once, the track ends by itself.
    music->playMusicWithKey("BGM_SHORT", 0);
    testing_support::pollUntil([this] { return !playing(); },
                               std::chrono::duration<double>(testing_support::kMixDeadlineSeconds));
    EXPECT_FALSE(playing());

    // -1 keeps it going long past its length, until it is stopped.
    music->playMusicWithKey("BGM_SHORT", static_cast<uint32_t>(-1));
    ASSERT_NE(music->backgroundMusicPlayer(), nullptr);
    EXPECT_EQ(music->backgroundMusicPlayer()->numberOfLoops(), -1);
    testing_support::OutputRecorder output;
    ASSERT_TRUE(output.ready());
    ASSERT_TRUE(output.recordFor(0.4)) << "eight times its length mixed";
    EXPECT_TRUE(playing());
    music->stopPlayingMusic();
    EXPECT_FALSE(playing());
}

TEST_F(MusicTest, MusicPlaysWithoutAnOpenALDevice) {
    // The fixture's opener finds no device, as on a machine without a sound card.
    EXPECT_EQ(music->device(), nullptr);
    EXPECT_TRUE(music->soundSources().empty());
    EXPECT_EQ(music, SingletonSoundManager::sharedSoundManager());
    EXPECT_EQ(SingletonSoundManager::alloc(), nullptr) << "a second allocation yields nothing";

    music->playMusicWithKey("BGM_Game", static_cast<uint32_t>(-1));
    EXPECT_TRUE(playing());

    // The OpenAL effect path has nothing to play on and says so without crashing.
    writeWav(res("fx.wav"));
    LogCapture log;
    music->loadSoundWithKey("fx", "fx", "wav", 22050);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR SoundEngine: Cannot load sound: fx"});
    EXPECT_EQ(music->nextAvailableSource(), 0u);
    EXPECT_EQ(music->playSoundWithKey("fx", 1.0f, 1.0f, tv::Point(0, 0), false), 0u);
    EXPECT_TRUE(playing());
}

TEST_F(MusicTest, ShutdownFinishesTheManagerForGood) {
    music->playMusicWithKey("BGM_Game", static_cast<uint32_t>(-1));
    ASSERT_TRUE(playing());
    music->shutdownSoundManager();
    EXPECT_FALSE(playing());
    EXPECT_TRUE(music->isFinished());

    // Callers that still hold the manager, or ask for it again, reach a quiet one.
    SingletonSoundManager* again = SingletonSoundManager::sharedSoundManager();
    EXPECT_EQ(again, music);
    LogCapture log;
    again->loadBackgroundMusicWithKey("BGM_MENU", "BGM_MENU", "wav");
    again->playMusicWithKey("BGM_MENU", static_cast<uint32_t>(-1));
    again->setBackgroundMusicVolume(0.5f);
    again->stopPlayingMusic();
    again->loadSoundWithKey("fx", "fx", "wav", 22050);
    EXPECT_EQ(again->playSoundWithKey("fx", 1, 1, tv::Point(), true), 0u);
    EXPECT_EQ(again->nextAvailableSource(), 0u);
    again->shutdownSoundManager();
    EXPECT_FALSE(playing());
    EXPECT_TRUE(log.lines().empty());
}

// Every way the game ends a track: the pause button and a screen's exit stop it, the next
// screen's music replaces it, the pause's resume starts it again, the end of the game shuts the
// manager down, a volume of 0 silences it. None may cut the wave, which would step the output and click: a loud low tone, whose own
// samples step by well under 1 % of full scale, is ended wherever it happens to be, and no step
// of the output (the mix as the audio thread makes it) passes 1 %. Yet a stop stops: at once for
// whoever asks whether music plays, and in the output a moment later.
TEST_F(MusicTest, NoChangeOfMusicClicks) {
    // 40 Hz and 20 Hz at 90 %: steps of at most 0.51 % and 0.26 %; both loop on a calm sample.
    writeWav(res("BGM_LOW.wav"), WavSpec{.sampleRate = 44100, .seconds = 2.0, .toneHz = 40, .amplitude = 0.9});
    writeWav(res("BGM_LOWER.wav"), WavSpec{.sampleRate = 44100, .seconds = 2.0, .toneHz = 20, .amplitude = 0.9});
    struct Case {
        const char* what;
        void (*change)(SingletonSoundManager*);
        bool stops, silentAfter;
    };
    const Case cases[] = {
        {"stopped (pause, a screen's exit)", [](SingletonSoundManager* m) { m->stopPlayingMusic(); }, true, true},
        {"replaced (the next screen's music)",
         [](SingletonSoundManager* m) { m->playMusicWithKey("BGM_LOWER", static_cast<uint32_t>(-1)); }, false, false},
        {"paused and resumed at once", [](SingletonSoundManager* m) {
             m->stopPlayingMusic();
             m->playMusicWithKey("BGM_LOW", static_cast<uint32_t>(-1));
         }, false, false},
        {"shut down (the game's end)", [](SingletonSoundManager* m) { m->shutdownSoundManager(); }, true, true},
        {"turned down to nothing", [](SingletonSoundManager* m) { m->setBackgroundMusicVolume(0.0f); }, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingletonSoundManager::resetForTesting();
        platform::stopAllSystemSounds();  // what earlier tests left sounding
        ASSERT_TRUE(platform::AudioPlayer::stopAllAndWaitForSilence(testing_support::kMixDeadlineSeconds))
            << "earlier music still sounds";
        music = SingletonSoundManager::sharedSoundManager();
        music->loadBackgroundMusicWithKey("BGM_LOW", "BGM_LOW", "wav");
        music->loadBackgroundMusicWithKey("BGM_LOWER", "BGM_LOWER", "wav");
        testing_support::OutputRecorder output;
        ASSERT_TRUE(output.ready());
        music->playMusicWithKey("BGM_LOW", static_cast<uint32_t>(-1));
        // Some way into the tone, a little further each time.
        ASSERT_TRUE(output.recordFor(0.2 + 0.013 * n++));
        const size_t changed = output.frames();
        c.change(music);
        EXPECT_EQ(playing(), !c.stops) << "a stop is a stop at once; a track turned down plays on";
        ASSERT_TRUE(output.recordFor(0.3));

        const std::vector<int16_t> heard = output.samples();
        const int ch = output.channels();
        const size_t end = heard.size() / static_cast<size_t>(ch);
        EXPECT_GE(testing_support::peakLevel(heard, ch, 0, changed), 0.85) << "the tone played";
        EXPECT_LE(testing_support::largestStep(heard, ch), 0.01) << "a click";
        const double last = testing_support::peakLevel(heard, ch, end - output.framesOf(0.1));
        if (c.silentAfter) {
            EXPECT_EQ(last, 0.0) << "the music has not stopped";
        } else {
            EXPECT_GE(last, 0.85) << "the next track plays";
        }
    }
}

// ---- the OpenAL effect path, on OpenAL's loopback device, which mixes only when asked to

constexpr int kLoopbackRate = 22050;

class OpenALTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SingletonSoundManager::setDeviceOpenerForTesting([] {
            SingletonSoundManager::OpenedDevice opened;
            auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            if (open) opened.device = open(nullptr);
            opened.contextAttributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                        ALC_SHORT_SOFT, ALC_FREQUENCY, kLoopbackRate};
            return opened;
        });
        sm = SingletonSoundManager::sharedSoundManager();
        ASSERT_NE(sm->device(), nullptr) << "no loopback device";
        ASSERT_EQ(sm->soundSources().size(), 32u);
    }
    std::vector<int16_t> render(int samples) {
        static auto renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        std::vector<int16_t> out(static_cast<size_t>(samples));
        renderSamples(sm->device(), out.data(), samples);
        return out;
    }
    static int peak(const std::vector<int16_t>& s) {
        int p = 0;
        for (int16_t v : s) p = std::max(p, std::abs(int{v}));
        return p;
    }
    static ALint bufferInfo(ALuint buffer, ALenum what) {
        ALint v = 0;
        alGetBufferi(buffer, what, &v);
        return v;
    }
    static ALint sourceState(ALuint source) {
        ALint v = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &v);
        return v;
    }
    SingletonSoundManager* sm = nullptr;
};

TEST_F(OpenALTest, LoadedSoundPlaysOnAFreeSource) {
    writeWav(res("fx.wav"), WavSpec{.sampleRate = kLoopbackRate, .seconds = 0.5, .toneHz = 220});
    sm->loadSoundWithKey("fx", "fx", "wav", kLoopbackRate);
    ASSERT_TRUE(sm->soundLibrary().contains("fx"));
    EXPECT_LT(peak(render(512)), 8) << "silence (dither aside) before anything plays";

    ALuint source = sm->playSoundWithKey("fx", 1.0f, 1.0f, tv::Point(10, 20), false);
    EXPECT_EQ(source, sm->soundSources().front());
    EXPECT_GT(peak(render(2048)), 12000);

    sm->shutdownSoundManager();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(sm->playSoundWithKey("fx", 1.0f, 1.0f, tv::Point(), false), 0u);
}

TEST_F(OpenALTest, OtherWavLayoutsAreConvertedToMono16AtTheGivenFrequency) {
    const WavSpec layouts[] = {
        {.sampleRate = 22050, .channels = 1, .bitsPerSample = 16},
        {.sampleRate = 22050, .channels = 1, .bitsPerSample = 8},
        {.sampleRate = 44100, .channels = 2, .bitsPerSample = 16},
        {.sampleRate = 11025, .channels = 2, .bitsPerSample = 8},
    };
    for (WavSpec spec : layouts) {
        SCOPED_TRACE(::testing::Message() << spec.sampleRate << " Hz, " << spec.channels << " channel(s), "
                                          << spec.bitsPerSample << " bit");
        spec.seconds = 0.25;
        spec.toneHz = 220;
        writeWav(res("fx.wav"), spec);
        sm->loadSoundWithKey("fx", "fx", "wav", kLoopbackRate);
        ASSERT_TRUE(sm->soundLibrary().contains("fx"));
        ALuint buffer = sm->soundLibrary().at("fx");
        EXPECT_EQ(bufferInfo(buffer, AL_BITS), 16);
        EXPECT_EQ(bufferInfo(buffer, AL_CHANNELS), 1);
        EXPECT_EQ(bufferInfo(buffer, AL_FREQUENCY), kLoopbackRate);
        EXPECT_NEAR(bufferInfo(buffer, AL_SIZE) / 2, 0.25 * kLoopbackRate, 64) << "duration kept";

        // Played back it is the same smooth tone, not bytes read as the wrong kind of sample.
        ALuint source = sm->playSoundWithKey("fx", 1.0f, 1.0f, tv::Point(), false);
        ASSERT_NE(source, 0u);
        std::vector<int16_t> out = render(2048);
        EXPECT_GT(peak(out), 12000);
        int jump = 0;
        for (size_t i = 1; i < out.size(); ++i) jump = std::max(jump, std::abs(out[i] - out[i - 1]));
        EXPECT_LT(jump, 1800);
        alSourceStop(source);
        render(256);  // lets the stopped tone fade out before the next one starts
    }
}

TEST_F(OpenALTest, FilesThatCannotBeReadLogTheirLinesAndLoadNothing) {
    testing_support::writeBytes(res("junk.wav"), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    for (std::string name : {"absent", "junk"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        sm->loadSoundWithKey(name, name, "wav", kLoopbackRate);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "ERROR SoundEngine: Cannot open file: " + res(name + ".wav"),
                                   "ERROR: cannot file file size",
                                   "ERROR SoundEngine: Cannot load sound: " + name,
                               }));
        EXPECT_FALSE(sm->soundLibrary().contains(name));
        EXPECT_EQ(sm->playSoundWithKey(name, 1.0f, 1.0f, tv::Point(), false), 0u);
    }
}

TEST_F(OpenALTest, BusySourcesAreReusedNonLoopingFirstThenTheFirstSource) {
    writeWav(res("long.wav"), WavSpec{.seconds = 1.0});
    sm->loadSoundWithKey("long", "long", "wav", kLoopbackRate);
    const std::vector<ALuint>& sources = sm->soundSources();
    struct Case {
        int loopingBelow;  // sources before this index loop
        size_t expected;
    };
    for (Case c : {Case{5, 5}, Case{32, 0}}) {
        SCOPED_TRACE(c.loopingBelow);
        for (ALuint s : sources) alSourceStop(s);
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(sm->playSoundWithKey("long", 1.0f, 1.0f, tv::Point(), i < c.loopingBelow), sources[i]);
        ALuint chosen = sm->nextAvailableSource();
        EXPECT_EQ(chosen, sources[c.expected]);
        EXPECT_NE(sourceState(chosen), AL_PLAYING);
        for (size_t i = 0; i < sources.size(); ++i) {
            if (i != c.expected) {
                EXPECT_EQ(sourceState(sources[i]), AL_PLAYING) << i;
            }
        }
    }
}

}  // namespace
