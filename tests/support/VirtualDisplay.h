#pragma once
// Child processes, for the tests that run the built game, and a virtual X server, for those
// that open real windows.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Environment changes for a child: a value sets the variable, nothing removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Starts args[0] (looked up on PATH) with the environment changed, its output sent to the files
// `out` and `err`, every descriptor but `keepFd` closed.
pid_t spawn(const std::vector<std::string>& args, const EnvChanges& changes, const std::string& out,
            const std::string& err, int keepFd = -1);
// The child's exit status, or nothing if it is still running after `timeout`.
std::optional<int> waitFor(pid_t pid, std::chrono::duration<double> timeout);
void killAndReap(pid_t pid);

// A virtual X server on a free display, for as long as the object lives. One at a time across
// the test processes: a server that is shutting down removes its display's socket after it has
// given up the display's lock, so a server started meanwhile on the same number can lose its
// socket and the client then finds no display.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    // Starts the server with one screen ("1280x1024x24"); false with the reason when it cannot
    // (also when the tools the window tests use to look at the screen are missing).
    bool start(const std::string& screen, std::string* why);
    const std::string& display() const { return display_; }

private:
    int lock_ = -1;
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testing_support
