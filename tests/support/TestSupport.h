#pragma once
// Shared test helpers: capturing log lines, a headless GL context, pixel reads.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Log.h"

namespace platform {
class Leaderboard;
}

namespace testing_support {

// Collects every log line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    tv::LogSink previous_;
};

// Installs the headless GL backend once per process; returns false (with the reason) when this
// machine has no OpenGL ES 1.1 at all.
bool ensureHeadlessGL(std::string* why = nullptr);

// The local leaderboard made ready, with no scores, under the leaderboard identifier that the
// service settings now name; null when it could not be initialised. The caller resets the
// settings and the leaderboard when done.
platform::Leaderboard* readyLeaderboard(const std::string& leaderboardId);

// A PNG's pixels as the engine reads it: premultiplied RGBA, rows top first.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};
// False when the file cannot be read as a picture.
bool loadPixels(const std::string& path, Pixels* out);

// The shell command that plays the built game headless: `frames` frames of `script` on the built
// resources and the data folder `data`, the last frame saved to `shot`, its output sent to `log`.
// With `resources`, that folder stands in for the built resources.
std::string headlessGameCommand(const std::string& script, int frames, const std::string& shot,
                                const std::string& data, const std::string& log,
                                const std::string& resources = TV_TEST_RESOURCE_DIR);

// Runs body in a child process as a user who owns none of the test's files (nobody, when the
// tests run as root; the same user otherwise), so that a file of mode 000 really cannot be
// opened. Returns the child's exit status: 0 when body ran without a test failure.
int runAsAnotherUser(const std::function<void()>& body);

// The whole file as it is now; empty when it cannot be read.
std::string readText(const std::string& path);

// Asks `done` every `every` until it says yes or `timeout` has passed; whether it said yes. For
// tests that wait for a sign of what they need: a healthy run stops waiting at the sign, so the
// timeout can be generous enough for any load.
bool pollUntil(const std::function<bool()>& done, std::chrono::duration<double> timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(5));

// A fresh empty temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testing_support
