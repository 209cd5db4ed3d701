// The built game's sound as the audio device receives it (SDL's disk driver writes it to a file):
// from the title's music to the menu's, and then the game's end, no step of the output clicks.
// The game's tracks are replaced by loud low tones, whose own samples step by well under 1 % of
// full scale: any larger step is a track cut mid-wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "tests/unit/platform/OutputRecorder.h"
#include "tests/unit/platform/TestWav.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WavSpec;

// The splash takes 1.6 s (96 frames); the title's music then plays for some 300 frames (headless,
// drawn as fast as they can be), the menu's for 500, and the run ends.
constexpr const char* kScript = R"(400 began 200 300
402 ended 200 300
)";
constexpr int kFrames = 900;
constexpr double kIntroLevel = 0.9, kMenuLevel = 0.6;

TEST(MusicOutputTest, FromTheTitleToTheMenuAndToTheEndNothingClicks) {
    testing_support::TempDir dir;
    const fs::path built = TV_TEST_RESOURCE_DIR, resources = dir.path() + "/resources", data = dir.path() + "/data";
    fs::create_directories(resources);
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().filename().string().rfind("BGM_", 0) == 0) continue;
        std::error_code ec;
        fs::create_hard_link(entry.path(), resources / entry.path().filename(), ec);
        if (ec) fs::copy(entry.path(), resources / entry.path().filename(), fs::copy_options::recursive);
    }
    // Whole periods: each tone starts and loops on a calm sample, as the game's tracks do.
    for (const char* name : {"BGM_INTRO", "BGM_ENDING", "BGM_Game"}) {
        testing_support::writeWav((resources / name).string() + ".wav",
                                  WavSpec{.sampleRate = 44100, .seconds = 2.0, .toneHz = 40, .amplitude = kIntroLevel});
    }
    testing_support::writeWav((resources / "BGM_MENU.wav").string(),
                              WavSpec{.sampleRate = 44100, .seconds = 2.0, .toneHz = 20, .amplitude = kMenuLevel});
    std::ofstream(dir.path() + "/flow.txt") << kScript;

    const std::string recording = dir.path() + "/out.raw", log = dir.path() + "/log.txt";
    const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + recording + "' " +
                            testing_support::headlessGameCommand(dir.path() + "/flow.txt", kFrames,
                                                                 dir.path() + "/last.png", data.string(), log,
                                                                 resources.string());
    const int status = std::system(cmd.c_str());
    const std::string logText = testing_support::readText(log);
    ASSERT_EQ(status, 0) << logText;

    // 44.1 kHz, two channels of 16-bit samples, as the game opens its output.
    std::ifstream in(recording, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
    const int ch = 2;
    const size_t frames = heard.size() / ch;
    ASSERT_GT(frames, 4096u) << "nothing was recorded\n" << logText;

    // Both tracks were heard: the title's, then after its last loud sample, the menu's.
    size_t lastLoud = 0;
    for (size_t f = 0; f < frames; ++f) {
        if (std::abs(heard[f * ch]) > 0.75 * 32768) lastLoud = f;
    }
    ASSERT_GE(testing_support::peakLevel(heard, ch, 0, lastLoud + 1), kIntroLevel - 0.05) << "the title's music";
    EXPECT_GE(testing_support::peakLevel(heard, ch, lastLoud), kMenuLevel - 0.05) << "the menu's music";

    EXPECT_LE(testing_support::largestStep(heard, ch), 0.01) << "a click";
    // What the device was given last is silence: the menu's music had faded out.
    EXPECT_EQ(testing_support::peakLevel(heard, ch, frames - 2048), 0.0) << "the end cut the music";
}

}  // namespace
