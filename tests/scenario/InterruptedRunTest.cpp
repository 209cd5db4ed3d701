// A headless screenshot run ended early by a signal: like any run so ended it exits 0, and it
// writes the last frame it drew, saying at which frame it ended.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "VirtualDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::readText;

// Whether the process has a handler of its own for the signal (its "SigCgt" mask), read from
// /proc; nothing when it has ended (a zombie) or that cannot be read.
std::optional<bool> catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return std::nullopt;
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return ((mask >> (sig - 1)) & 1u) != 0;
    }
    return std::nullopt;
}

// Waits until the process handles the signal itself: before that, the signal would end it as it
// ends any process, which is not what is tested. False if it ended or never got there.
bool waitUntilItCatches(pid_t pid, int sig, std::chrono::seconds timeout) {
    testing_support::pollUntil([&] { return catches(pid, sig).value_or(true); }, timeout);  // or it has ended
    return catches(pid, sig).value_or(false);
}

TEST(InterruptedRunTest, AScreenshotRunEndedBySignalWritesTheLastFrameItDrew) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        testing_support::TempDir dir;
        const std::string shot = dir.path() + "/shot.png", err = dir.path() + "/err.txt";
        // The first frame comes some 0.3 s after the start on an idle machine, and seconds later
        // on a busy one. A signal before it ends the run with no screenshot, which is right too
        // and is checked as such; then the run is made again with twice the wait, up to a deadline
        // that no machine able to run the game at all should reach.
        const auto deadline = Clock::now() + std::chrono::seconds(90);
        std::chrono::milliseconds wait(1500);
        std::string text;
        for (int attempt = 1;; ++attempt, wait *= 2) {
            const std::string data = dir.path() + "/data-" + std::to_string(attempt);
            std::filesystem::create_directory(data);
            std::filesystem::remove(shot);
            const pid_t game = testing_support::spawn({TV_GAME_BINARY, "--headless", "--frames", "1000000",
                                                       "--screenshot", shot, "--resources", TV_TEST_RESOURCE_DIR,
                                                       "--data", data},
                                                      {}, dir.path() + "/out.txt", err);
            ASSERT_GT(game, 0);
            const bool ready = waitUntilItCatches(game, sig, std::chrono::seconds(60));
            if (ready) std::this_thread::sleep_for(wait);
            const bool sent = ready && kill(game, sig) == 0;
            std::optional<int> status = testing_support::waitFor(game, std::chrono::seconds(sent ? 30 : 0));
            if (!status) testing_support::killAndReap(game);
            ASSERT_TRUE(sent) << "the game never came to handle the signal; " << readText(err);
            ASSERT_TRUE(status) << "still running after the signal";
            text = readText(err);
            if (*status == 1 && text.find("no frame was drawn") != std::string::npos) {
                // Ended before its first frame: it says so in one line and writes nothing.
                EXPECT_EQ(text, "cragmoor: no frame was drawn, so there is no screenshot\n");
                EXPECT_FALSE(std::filesystem::exists(shot)) << "a screenshot of no frame";
                ASSERT_LT(Clock::now(), deadline) << "the game drew no frame in " << wait.count() << " ms";
                std::fprintf(stderr, "the signal came %lld ms after the game took it in hand, before its first "
                                     "frame; again, waiting twice as long\n",
                             static_cast<long long>(wait.count()));
                continue;
            }
            EXPECT_EQ(*status, 0) << text;
            break;
        }

        std::smatch said;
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
