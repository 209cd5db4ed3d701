/*
 * Starts, waits for and kills child processes, and runs one virtual X server per test. spawn
 * builds argv and the environment before forking, then redirects output and execs. waitFor polls
 * with WNOHANG, and killAndReap ends a child that overstays. Xvfb takes an exclusive file lock in
 * its constructor and holds it until the destructor. start checks the tools, launches the server
 * with -displayfd, reads the display number from a pipe, and probes with xwininfo until a client
 * is served.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "TestSupport.h"

// The process environment is read here so spawn can copy it for the child.
extern char** environ;

namespace testing_support {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, const EnvChanges& changes, const std::string& out,
            const std::string& err, int keepFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // A variable named in changes is dropped here and added back below only if it has a value.
        // For example, {"HOME": nothing, "DISPLAY": ":5"} removes HOME and replaces DISPLAY.
        if (changes.count(kv.substr(0, kv.find('=')))) continue;
        env.push_back(kv);
    }
    for (const auto& [k, v] : changes) {
        if (v) env.push_back(k + "=" + *v);
    }
    // Both arrays are built before fork, so the child does no allocation. They point into args and
    // env, which stay alive in the child until exec.
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& kv : env) envp.push_back(const_cast<char*>(kv.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    // The parent returns here with the child's pid, or -1 when fork failed.
    if (pid != 0) return pid;
    // Child: only async-signal-safe calls from here on, then exec.
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If a file cannot be opened, the child keeps the descriptor it inherited for that stream.
    if (o >= 0) dup2(o, 1);
    if (e >= 0) dup2(e, 2);
    // Descriptors 3 to 255 are closed so the child does not hold pipes or locks of the test
    // process. keepFd is how Xvfb keeps the pipe end it writes its display number to.
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) ::close(fd);
    }
    execvpe(argv[0], argv.data(), envp.data());
    // Exit status 127 tells the caller that exec itself failed.
    _exit(127);
}

std::optional<int> waitFor(pid_t pid, std::chrono::duration<double> timeout) {
    std::optional<int> ended;
    pollUntil(
        [&] {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // Status is encoded as runAsAnotherUser does: the exit code, or 128 plus the
                // signal.
                ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            return ended.has_value();
        },
        timeout);
    // Nothing is returned when the child is still running, and the child is then left unreaped.
    return ended;
}

void killAndReap(pid_t pid) {
    // pid 0 and -1 would make kill target a whole process group or every process, so they are
    // refused.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // Waiting after SIGKILL reaps the child so no zombie is left.
    waitpid(pid, nullptr, 0);
}

Xvfb::Xvfb() {
    lock_ = ::open("/tmp/cragmoor-tests-xvfb.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Blocks until any other test process's server is gone. If the lock file cannot be opened,
    // start proceeds without the lock.
    if (lock_ >= 0) flock(lock_, LOCK_EX);
}

bool Xvfb::start(const std::string& screen, std::string* why) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xwd", "/usr/bin/xwininfo", "/usr/bin/convert"}) {
        if (access(tool, X_OK) != 0) {
            *why = std::string(tool) + " is not installed";
            return false;
        }
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return false;
    }
    // Xvfb picks a free display and writes its number to the pipe.
    pid_ = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                 {}, "/dev/null", "/dev/null", fds[1]);
    ::close(fds[1]);
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    // Reads until a newline arrives or 60 seconds pass, in 100 ms poll steps. A read of zero or
    // less means the server closed the pipe or exited.
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char c[16];
            ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        *why = "Xvfb did not start";
        return false;
    }
    // The display is a colon plus the text before the newline. "1\n", for example, becomes ":1".
    display_ = ":" + number.substr(0, number.find('\n'));
    // The number is written once the server listens; on a loaded machine a client may still be
    // turned away for a moment, so the server counts as up once a client has been served.
    const bool served = pollUntil(
        [&] {
            pid_t probe = spawn({"/usr/bin/xwininfo", "-root", "-display", display_}, {}, "/dev/null", "/dev/null");
            std::optional<int> status = waitFor(probe, std::chrono::seconds(20));
            // A probe still running after 20 seconds is killed and reaped so the next try starts
            // clean.
            if (!status) killAndReap(probe);
            // An empty optional never equals 0, so a probe that timed out counts as not served.
            return status == 0;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100));
    if (!served) *why = "Xvfb on " + display_ + " serves no client";
    return served;
}

Xvfb::~Xvfb() {
    if (pid_ > 0) {
        // The server gets 5 seconds to end on SIGTERM before it is killed.
        kill(pid_, SIGTERM);
        if (!waitFor(pid_, std::chrono::seconds(5))) killAndReap(pid_);
    }
    // Closing the descriptor releases the flock, letting the next waiting test process start its
    // server.
    if (lock_ >= 0) ::close(lock_);
}

}  // namespace testing_support
