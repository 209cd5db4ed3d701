/*
 * Reads an untrusted file into a string or a byte vector under a byte cap, refusing anything that
 * is not a regular file, and turns each outcome into a short phrase for logs. Both public
 * overloads call one template, which checks the name, opens it without blocking, checks the open
 * descriptor again and then reads in chunks until end of file or the cap.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

template <typename Buffer>
FileRead readInto(const std::string& path, size_t maxBytes, Buffer* out, bool noFollow, int* err) {
    auto failWith = [&](FileRead r, int e) {
        if (err) *err = e;
        return r;
    };
    // Cleared first, so every return that passes 0 leaves *err at 0.
    if (err) *err = 0;
    struct stat named {};
    // With noFollow, lstat looks at a link itself, which is never S_ISREG, so a link becomes
    // NotRegular here.
    if ((noFollow ? ::lstat(path.c_str(), &named) : ::stat(path.c_str(), &named)) != 0) {
        const int e = errno;
        return failWith(e == ENOENT || e == ENOTDIR ? FileRead::Missing : FileRead::NoAccess, e);
    }
    if (!S_ISREG(named.st_mode)) return failWith(FileRead::NotRegular, 0);

    // O_NONBLOCK keeps the open of a FIFO swapped in after the stat from waiting for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int e = errno;
        // O_NOFOLLOW fails with ELOOP on a link, which is reported like the lstat case, without an
        // errno.
        if (e == ELOOP && noFollow) return failWith(FileRead::NotRegular, 0);
        return failWith(e == ENOENT || e == ENOTDIR ? FileRead::Missing : FileRead::NoAccess, e);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return failWith(FileRead::NotRegular, 0);
    }
    // A negative size skips this early check; the read loop still enforces the cap.
    if (opened.st_size >= 0 && static_cast<unsigned long long>(opened.st_size) > maxBytes) {
        ::close(fd);
        return failWith(FileRead::TooLarge, 0);
    }
    // The size is only a hint (the file may grow while it is read): the cap holds on the bytes.
    Buffer data;
    data.reserve(static_cast<size_t>(opened.st_size));
    char chunk[65536];
    for (;;) {
        // Example: maxBytes 100 with 100 bytes held gives room 1, so any further byte trips the
        // check below.
        const size_t room = maxBytes - data.size() + 1;  // one more byte tells "too large"
        ssize_t n = ::read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return failWith(FileRead::Failed, e);
        }
        if (n == 0) break;
        data.insert(data.end(), chunk, chunk + n);
        if (data.size() > maxBytes) {
            ::close(fd);
            return failWith(FileRead::TooLarge, 0);
        }
    }
    ::close(fd);
    *out = std::move(data);
    return FileRead::Ok;
}

}  // namespace

FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string* out, bool noFollow, int* err) {
    return readInto(path, maxBytes, out, noFollow, err);
}

FileRead readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out, bool noFollow,
                         int* err) {
    return readInto(path, maxBytes, out, noFollow, err);
}

std::string describeFileRead(FileRead result, size_t maxBytes, int err) {
    auto because = [&](const char* what) {
        return err ? std::string(what) + " (" + std::strerror(err) + ")" : std::string(what);
    };
    switch (result) {
        case FileRead::Ok: return "read";
        case FileRead::Missing: return "missing";
        case FileRead::NoAccess: return because("cannot be opened");
        case FileRead::NotRegular: return "not a regular file";
        case FileRead::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
        case FileRead::Failed: return because("unreadable");
    }
    // Reached only for a value outside the enumerators.
    return "unreadable";
}

}  // namespace platform
