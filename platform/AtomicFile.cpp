#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Makes the rename itself durable; a failure here leaves a whole file either way.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool readWholeFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    *out = buffer.str();
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string* why,
                         const std::function<bool(const std::string& tmpPath)>& beforeRename) {
    const std::string tmp = path + ".tmp";
    auto fail = [&](const char* step, int err) {
        if (why) *why = std::string(step) + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", errno);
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

std::string keepAsideAsCorrupt(const std::string& path) {
    std::string aside = path + ".corrupt";
    std::error_code ec;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside;
}

}  // namespace platform
