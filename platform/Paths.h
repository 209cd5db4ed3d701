#pragma once
// Where the game finds its resources and keeps its data.
//
// Resources come from one root folder (--resources DIR, default "resources" beside the
// binary); a relative name that would leave the root is refused. Stored options, the score
// database and the local leaderboard live in the data folder ($XDG_DATA_HOME/cragmoor, or
// ~/.local/share/cragmoor, or --data DIR).
#include <optional>
#include <string>

namespace platform {

void setResourceRoot(const std::string& dir);
const std::string& resourceRoot();

// The full path of a resource named relative to the root, or nothing when the name is empty,
// absolute outside the root, climbs out of it with "..", or really lies outside the root's real
// place once symbolic links are followed. Existence is not checked.
std::optional<std::string> resourcePath(const std::string& name);

void setDataDir(const std::string& dir);
// Created on first use.
const std::string& dataDir();

// Takes an advisory lock on the data folder for the rest of the process, so that two copies of
// the game never save into one folder at once. InUse when another process holds it; Unavailable
// when the folder cannot be opened (nothing can be saved there then either).
enum class DataDirLock { Held, InUse, Unavailable };
DataDirLock lockDataDir();

// The folder of the running executable.
std::string executableDir();

}  // namespace platform
