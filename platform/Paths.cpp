#include "Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {
std::string& rootStorage() {
    static std::string root;
    return root;
}
std::string& dataStorage() {
    static std::string data;
    return data;
}
}  // namespace

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

void setResourceRoot(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    rootStorage() = (ec ? fs::path(dir) : p).lexically_normal().string();
    while (rootStorage().size() > 1 && rootStorage().back() == '/') rootStorage().pop_back();
}

const std::string& resourceRoot() {
    if (rootStorage().empty()) setResourceRoot(executableDir() + "/resources");
    return rootStorage();
}

namespace {
// True when `path` lies strictly below `root`, compared component by component.
bool strictlyInside(const fs::path& root, const fs::path& path) {
    auto r = root.begin();
    auto f = path.begin();
    for (; r != root.end(); ++r, ++f) {
        if (f == path.end() || *r != *f) return false;
    }
    return f != path.end();  // the root itself is not a resource
}
}  // namespace

std::optional<std::string> resourcePath(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    fs::path root(resourceRoot());
    fs::path p(name);
    fs::path full = (p.is_absolute() ? p : root / p).lexically_normal();
    // The normalised path must stay inside the root...
    if (!strictlyInside(root, full)) return std::nullopt;
    // ...and so must the place it really leads to, symbolic links followed (as far as the path
    // exists; the missing rest is taken as written), measured against the root's own real place.
    std::error_code ec;
    fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec || !strictlyInside(realRoot, real)) return std::nullopt;
    return full.string();
}

void setDataDir(const std::string& dir) { dataStorage() = dir; }

const std::string& dataDir() {
    if (dataStorage().empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) {
            dataStorage() = std::string(xdg) + "/cragmoor";
        } else if (home && *home) {
            dataStorage() = std::string(home) + "/.local/share/cragmoor";
        } else {
            dataStorage() = "./cragmoor-data";
        }
    }
    std::error_code ec;
    fs::create_directories(dataStorage(), ec);
    return dataStorage();
}

namespace {
int (*&flockCall())(int, int) {
    static int (*call)(int, int) = ::flock;
    return call;
}
}  // namespace

void setFlockForTesting(int (*call)(int fd, int operation)) { flockCall() = call ? call : ::flock; }

DataDirLock lockDataDir(std::string* why) {
    // Each folder's descriptor stays open (and locked) until the process ends; the folder is
    // known by its real place, so two names of one folder share one lock.
    static std::mutex mutex;
    static std::map<std::string, int> held;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string& dir = dataDir();
    std::error_code ec;
    fs::path real = fs::canonical(dir, ec);
    const std::string key = ec ? dir : real.string();
    if (held.count(key)) return DataDirLock::Held;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return DataDirLock::Unavailable;
    }
    int result;
    while ((result = flockCall()(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const int err = errno;
        ::close(fd);
        if (why) *why = std::strerror(err);
        return err == EWOULDBLOCK ? DataDirLock::InUse : DataDirLock::NotLockable;
    }
    held.emplace(key, fd);
    return DataDirLock::Held;
}

}  // namespace platform
