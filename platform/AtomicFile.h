#pragma once
// Whole-file reads, and whole-file saves that survive a crash or a power cut: the text goes to a
// temporary file beside the target, is flushed to the disk, and is renamed over the target, so the
// target is always either the old file or the new one.
#include <functional>
#include <string>

namespace platform {

// Reads the whole file into *out; false (with *out untouched) when it can't be opened or read.
bool readWholeFile(const std::string& path, std::string* out);

// On failure returns false and says which step failed (and why) in *why; the target is left as
// it was. beforeRename, when given, runs after the temporary file is complete; returning false
// stops there as a crash would, leaving the temporary file behind.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* why,
                         const std::function<bool(const std::string& tmpPath)>& beforeRename = {});

// Moves a file that can't be read to "<path>.corrupt" (replacing an older one) and returns that
// name, or an empty string when it could not be moved.
std::string keepAsideAsCorrupt(const std::string& path);

}  // namespace platform
