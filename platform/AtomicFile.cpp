#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace platform {
namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Six letters and digits, different for every call (the pattern isAtomicWriteLeftover knows).
std::string uniqueSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        (static_cast<uint64_t>(::getpid()) << 32)};
    std::string out(6, 'x');
    for (char& c : out) c = kChars[random() % (sizeof kChars - 1)];
    return out;
}

// Makes the rename itself durable; a failure here leaves a whole file either way.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& text, std::string* why,
                         const std::function<bool(const std::string& tmpPath)>& beforeRename) {
    // A name of its own for each write: two writers never share (and truncate) one temporary file.
    // Created with the mode of any file the user makes, the kernel applying the process's umask
    // (a temporary-file call would make it private, and widening it afterwards means reading the
    // umask, which can only be done by changing it for every thread).
    std::string tmp;
    auto fail = [&](const char* step, int err) {
        if (why) *why = std::string(step) + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = path + ".tmp." + uniqueSuffix();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (why) *why = std::string("open: ") + std::strerror(errno);
        return false;
    }
    if (!writeAll(fd, text.data(), text.size())) {
        int err = errno;
        ::close(fd);
        return fail("write", err);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("fsync", err);
    }
    if (::close(fd) != 0) return fail("close", errno);
    if (beforeRename && !beforeRename(tmp)) {
        if (why) *why = "interrupted before the rename";
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);
    syncDirectory(fs::path(path).parent_path());
    return true;
}

bool isAtomicWriteLeftover(const std::string& name, const std::string& target) {
    if (name == target + ".tmp") return true;  // the fixed name earlier versions wrote through
    const std::string prefix = target + ".tmp.";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

int removeAtomicWriteLeftovers(const std::string& dir, const std::vector<std::string>& targets) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string& target : targets) {
            if (!isAtomicWriteLeftover(name, target)) continue;
            std::error_code rmError;
            if (it->is_regular_file(rmError) && fs::remove(it->path(), rmError)) ++removed;
            break;
        }
    }
    return removed;
}

std::string corruptName(const std::string& path, int n) {
    return path + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
}

std::string keepAsideAsCorrupt(const std::string& path) {
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        const std::string aside = corruptName(path, n);
        // Never over an earlier one, even one that appears between the look and the move.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
        // A file system without that rename: a new link fails on an existing name just the same.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0) return aside;
            ::unlink(aside.c_str());
            return {};
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace platform
