/*
 * Small process-level helpers shared by the tests. LogCapture swaps in its own log sink while it
 * lives. ensureHeadlessGL tries to install the GL backend once and caches the outcome.
 * runAsAnotherUser and pollUntil fork and wait, and TempDir owns a folder it removes on
 * destruction. Several helpers keep global state: the log sink, the resource and service settings,
 * and the GL backend. Tests therefore restore what they change.
 */
#include "TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "GLContext.h"
#include "Leaderboard.h"
#include "Texture2D.h"

namespace testing_support {

LogCapture::LogCapture() {
    // The previous sink is kept and put back by the destructor. Nested captures must therefore end
    // in reverse order to restore each one.
    previous_ = tv::setLogSink([this](const std::string& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { tv::setLogSink(previous_); }

// Matches any substring of a line, not a whole line.
bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

platform::Leaderboard* readyLeaderboard(const std::string& leaderboardId) {
    platform::ServiceSettings settings;
    settings.leaderboardId = leaderboardId;
    platform::setServiceSettings(settings);
    platform::Leaderboard* board = platform::Leaderboard::shared();
    board->resetForTesting();
    // Answers null when initialize fails, so callers can assert on the pointer alone.
    return board->initialize(std::string(22, 'K'), std::string(39, 'S'), "Gorrin") ? board : nullptr;
}

bool loadPixels(const std::string& path, Pixels* out) {
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(path);
    if (!image || !image->premultipliedRGBA(&out->rgba)) return false;
    out->w = static_cast<int>(image->width());
    out->h = static_cast<int>(image->height());
    return true;
}

std::string headlessGameCommand(const std::string& script, int frames, const std::string& shot,
                                const std::string& data, const std::string& log, const std::string& resources) {
    // Each path and the script are wrapped in single quotes so spaces stay inside one argument.
    // Standard error is sent to the same log as standard output.
    return std::string("'") + TV_GAME_BINARY + "' --headless --frames " + std::to_string(frames) + " --script '" +
           script + "' --screenshot '" + shot + "' --resources '" + resources + "' --data '" + data +
           "' > '" + log + "' 2>&1";
}

bool ensureHeadlessGL(std::string* why) {
    // The statics make the first call decide for the whole process. Later calls neither retry nor
    // install a second backend.
    static bool tried = false, ok = false;
    static std::string reason;
    if (!tried) {
        tried = true;
        auto b = platform::makeHeadlessGLBackend(&reason);
        ok = b != nullptr;
        if (ok) platform::setGLBackend(std::move(b));
    }
    // The reason from the first attempt is handed to every caller that asks for it.
    if (why) *why = reason;
    return ok;
}

int runAsAnotherUser(const std::function<void()>& body) {
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Only a root process changes ids. The group is set before the user, because after setuid
        // a non-root process may no longer change its group. A failed change exits with 3.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it. Otherwise status could be read before the
    // child has ended.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal reports 128 plus the signal number. SIGKILL (9), for example,
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool pollUntil(const std::function<bool()>& done, std::chrono::duration<double> timeout,
               std::chrono::milliseconds every) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // done is asked before the deadline is checked. A condition that already holds therefore
        // returns true even with a zero timeout.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(every);
    }
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cragmoor-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable copy of the template. If it
    // fails, path_ is the unchanged template.
    char* p = mkdtemp(buf.data());
    path_ = p ? p : tmpl;
}
TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
