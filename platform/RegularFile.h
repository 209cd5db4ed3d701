#pragma once
// Reading a file the program did not make itself: only a regular file is read, never more than a
// given number of bytes, and nothing on the way can block.
//
// The name is looked at before it is opened: a FIFO, a device (a link to /dev/zero), a socket or
// a folder is refused without being opened, so opening never waits for a writer and reading never
// runs on without end. The file is then opened without blocking and checked again on the open
// descriptor, so a name swapped between the two looks is refused too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class FileRead {
    Ok,
    Missing,     // no such file (or a folder on the way is missing)
    NoAccess,    // it exists but cannot be opened: permissions, another user's file
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // more than maxBytes
    Failed,      // the read itself failed
};

// Reads the whole regular file at path into *out (untouched unless Ok), at most maxBytes. Symbolic
// links are followed unless noFollow (then a link is NotRegular). *err, when given, receives the
// errno of a failure (0 otherwise).
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string* out, bool noFollow = false,
                         int* err = nullptr);
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                         bool noFollow = false, int* err = nullptr);

// A few words for a failure, for a log line: "missing", "cannot be opened (Permission denied)",
// "not a regular file", "larger than 1048576 bytes", "unreadable (Input/output error)".
std::string describeFileRead(FileRead result, size_t maxBytes, int err = 0);

}  // namespace platform
