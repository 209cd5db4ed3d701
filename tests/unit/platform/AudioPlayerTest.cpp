// The music player reads its track whole, when it is made: what plays is what was checked. The
// fade at the process's end, and who lets go of a stopped track's samples.
#include "AudioPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "AudioOutput.h"
#include "RunLoop.h"
#include "TestSupport.h"
#include "tests/unit/platform/OutputRecorder.h"
#include "tests/unit/platform/TestWav.h"

TEST(AudioPlayerTest, PlaysTheCheckedBytesAfterTheFileIsCut) {
    if (!platform::openAudioOutput()) GTEST_SKIP() << "no audio output";
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/track.wav";
    testing_support::writeWav(path, testing_support::WavSpec{.seconds = 10.0});
    auto player = platform::AudioPlayer::create(path);
    ASSERT_TRUE(player);
    std::filesystem::resize_file(path, 0);
    testing_support::OutputRecorder output;
    ASSERT_TRUE(output.ready());
    ASSERT_TRUE(player->play());
    // Past what a reader would hold ahead of what is heard, and still far from the track's end.
    ASSERT_TRUE(output.recordFor(0.3));
    EXPECT_TRUE(player->isPlaying()) << "a cut file ends a track that is read from it as it plays";
    player->stop();
}

// The process's end would cut the music mid-wave: it is stopped, and its fade is mixed and handed
// to the device before the end may come.
TEST(AudioPlayerTest, AtTheEndTheMusicFadesOutBeforeItIsLeft) {
    if (!platform::openAudioOutput()) GTEST_SKIP() << "no audio output";
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/track.wav";
    testing_support::writeWav(path, {.sampleRate = 44100, .seconds = 2.0, .toneHz = 40, .amplitude = 0.9});
    auto player = platform::AudioPlayer::create(path);
    ASSERT_TRUE(player);
    ASSERT_TRUE(platform::AudioPlayer::stopAllAndWaitForSilence(testing_support::kMixDeadlineSeconds))
        << "earlier music still sounds";
    testing_support::OutputRecorder output;
    player->setNumberOfLoops(-1);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(output.recordFor(0.2));

    EXPECT_TRUE(platform::AudioPlayer::stopAllAndWaitForSilence(testing_support::kMixDeadlineSeconds));
    EXPECT_FALSE(player->isPlaying());
    const std::vector<int16_t> heard = output.samples();
    const int ch = output.channels();
    const size_t end = heard.size() / static_cast<size_t>(ch);
    EXPECT_GE(testing_support::peakLevel(heard, ch), 0.85) << "the tone played";
    EXPECT_LE(testing_support::largestStep(heard, ch), 0.01) << "a click";
    // The block the function saw last may not have reached the recording yet; two before it did.
    EXPECT_EQ(testing_support::peakLevel(heard, ch, end - 2 * platform::kAudioOutputBlockFrames), 0.0)
        << "the fade was not over when the end came";

    // Nothing sounds any more: no waiting.
    EXPECT_TRUE(platform::AudioPlayer::stopAllAndWaitForSilence(0.0));
}

// A track that is stopped, or whose player goes, is let go of by the main run loop once its fade
// is over: a player kept stopped (as the game keeps its music player with the music switched
// off) holds no samples; played again, it reads its file again.
TEST(AudioPlayerTest, AStoppedTracksSamplesAreLetGoOnceItsFadeIsOver) {
    if (!platform::openAudioOutput()) GTEST_SKIP() << "no audio output";
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/track.wav";
    testing_support::writeWav(path, {.sampleRate = 44100, .seconds = 2.0});
    ASSERT_TRUE(platform::AudioPlayer::stopAllAndWaitForSilence(testing_support::kMixDeadlineSeconds))
        << "earlier music still sounds";
    // The main loop's passes until the samples held come down to `bytes` (or the deadline).
    auto passesUntil = [](size_t bytes) {
        testing_support::pollUntil(
            [bytes] {
                if (platform::AudioPlayer::decodedTrackBytes() <= bytes) return true;
                platform::RunLoop::main().runPosted();
                return false;
            },
            std::chrono::duration<double>(testing_support::kMixDeadlineSeconds));
        return platform::AudioPlayer::decodedTrackBytes();
    };
    passesUntil(0);
    ASSERT_EQ(platform::AudioPlayer::decodedTrackBytes(), 0u) << "samples held before the test";
    testing_support::OutputRecorder output;
    ASSERT_TRUE(output.ready());

    enum class End { Stopped, Gone, Replaced };
    for (End end : {End::Stopped, End::Gone, End::Replaced}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto player = platform::AudioPlayer::create(path);
        ASSERT_TRUE(player);
        const size_t track = platform::AudioPlayer::decodedTrackBytes();
        EXPECT_GE(track, size_t{2 * 44100 * 2});
        player->setNumberOfLoops(-1);
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(output.recordFor(0.1)) << "heard, so that it ends in a fade";
        std::unique_ptr<platform::AudioPlayer> next;
        switch (end) {
            case End::Stopped: player->stop(); break;
            case End::Gone: player.reset(); break;
            case End::Replaced:
                next = platform::AudioPlayer::create(path);
                ASSERT_TRUE(next && next->play());
                player.reset();
                break;
        }
        EXPECT_EQ(passesUntil(next ? track : 0), next ? track : 0);
        if (player) {
            EXPECT_FALSE(player->isPlaying());
            ASSERT_TRUE(player->play()) << "played again, from the file";
            EXPECT_TRUE(player->isPlaying());
            EXPECT_EQ(platform::AudioPlayer::decodedTrackBytes(), track);
        }
        ASSERT_TRUE(platform::AudioPlayer::stopAllAndWaitForSilence(testing_support::kMixDeadlineSeconds));
        player.reset();
        next.reset();
        EXPECT_EQ(passesUntil(0), 0u);
    }
}
