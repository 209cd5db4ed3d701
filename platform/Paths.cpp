#include "Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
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

DataDirLock lockDataDir() {
    static int held = -1;  // kept open (and locked) until the process ends
    if (held >= 0) return DataDirLock::Held;
    int fd = ::open(dataDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DataDirLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? DataDirLock::InUse : DataDirLock::Unavailable;
    }
    held = fd;
    return DataDirLock::Held;
}

}  // namespace platform
