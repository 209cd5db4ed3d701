// The music player reads its track once, when it is made: what plays is what was checked.
#include "AudioPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AudioOutput.h"
#include "TestSupport.h"
#include "tests/unit/platform/TestWav.h"

TEST(AudioPlayerTest, PlaysTheCheckedBytesAfterTheFileIsCut) {
    if (!platform::openAudioOutput()) GTEST_SKIP() << "no audio output";
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/track.wav";
    testing_support::writeWav(path, testing_support::WavSpec{.seconds = 2.0});
    auto player = platform::AudioPlayer::create(path);
    ASSERT_TRUE(player);
    std::filesystem::resize_file(path, 0);
    ASSERT_TRUE(player->play());
    SDL_Delay(300);
    EXPECT_TRUE(player->isPlaying()) << "a cut file ends a track that is read from it as it plays";
    player->stop();
}
