// A headless screenshot run ended early by a signal: like any run so ended it exits 0, and it
// writes the last frame it drew, saying at which frame it ended.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "VirtualDisplay.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(InterruptedRunTest, AScreenshotRunEndedBySignalWritesTheLastFrameItDrew) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        testing_support::TempDir dir;
        const std::string data = dir.path() + "/data", shot = dir.path() + "/shot.png", err = dir.path() + "/err.txt";
        std::filesystem::create_directory(data);
        const pid_t game = testing_support::spawn({TV_GAME_BINARY, "--headless", "--frames", "1000000", "--screenshot",
                                                   shot, "--resources", TV_TEST_RESOURCE_DIR, "--data", data},
                                                  {}, dir.path() + "/out.txt", err);
        ASSERT_GT(game, 0);
        // Past the splash: frames go by as fast as they are drawn on the virtual clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(kill(game, sig), 0);
        const std::optional<int> status = testing_support::waitFor(game, std::chrono::seconds(30));
        if (!status) testing_support::killAndReap(game);
        ASSERT_TRUE(status) << "still running after the signal";
        EXPECT_EQ(*status, 0) << readText(err);

        std::smatch said;
        const std::string text = readText(err);
        ASSERT_TRUE(std::regex_search(text, said,
                                      std::regex("cragmoor: the run ended at frame ([0-9]+) of 1000000; the "
                                                 "screenshot shows that frame\n")))
            << text;
        EXPECT_EQ(text.find("no frame was drawn"), std::string::npos) << text;
        const int frames = std::stoi(said[1]);
        ASSERT_GT(frames, 0);

        // The game on the virtual clock draws the same frames every time: a run of that many
        // frames ends on the same picture.
        testing_support::Pixels interrupted, whole;
        ASSERT_TRUE(testing_support::loadPixels(shot, &interrupted)) << "no screenshot";
        const std::string again = dir.path() + "/again", wholeShot = dir.path() + "/whole.png";
        std::filesystem::create_directory(again);
        const std::string noInput = dir.path() + "/no-input.txt";
        std::ofstream(noInput).close();
        const std::string cmd =
            testing_support::headlessGameCommand(noInput, frames, wholeShot, again, dir.path() + "/log");
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        ASSERT_TRUE(testing_support::loadPixels(wholeShot, &whole));
        EXPECT_EQ(interrupted.w, whole.w);
        EXPECT_EQ(interrupted.h, whole.h);
        EXPECT_TRUE(interrupted.rgba == whole.rgba) << "the screenshot is not frame " << frames;
    }
}

}  // namespace
