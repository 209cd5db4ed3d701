#pragma once
// Whole-file reads, and whole-file saves that survive a crash or a power cut: the text goes to a
// temporary file of its own beside the target ("<target>.tmp.XXXXXX", a unique name per write),
// is flushed to the disk, and is renamed over the target, so the target is always either the old
// file or the new one.
#include <functional>
#include <string>
#include <vector>

namespace platform {


// On failure returns false and says which step failed (and why) in *why; the target is left as
// it was. beforeRename, when given, runs after the temporary file is complete; returning false
// stops there as a crash would, leaving the temporary file behind.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* why,
                         const std::function<bool(const std::string& tmpPath)>& beforeRename = {});

// Whether the file name is the temporary file of a write to target (both bare file names): a
// crash between writing and renaming leaves one behind.
bool isAtomicWriteLeftover(const std::string& name, const std::string& target);
// Removes, from folder dir, the temporary files left behind by writes to the targets named (file
// names in dir); returns how many. Only safe while no other process writes those targets.
int removeAtomicWriteLeftovers(const std::string& dir, const std::vector<std::string>& targets);

// Moves a file that can't be read aside, under the first free name of "<path>.corrupt",
// "<path>.corrupt.2" ... "<path>.corrupt.<kMaxKeptAside>", and returns that name; an earlier one
// is never replaced (it may hold the only copy of someone's progress). An empty string when it
// could not be moved, or every name is taken.
constexpr int kMaxKeptAside = 20;
std::string keepAsideAsCorrupt(const std::string& path);
// The n-th of those names (n from 1).
std::string corruptName(const std::string& path, int n);

}  // namespace platform
