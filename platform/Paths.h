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

// Takes an advisory lock on the current data folder for the rest of the process, so that two
// copies of the game never save into one folder at once (each folder its own lock: after the
// data folder changes, the new one is locked in turn). InUse when another process holds it;
// Unavailable when the folder cannot be opened (nothing can be saved there then either);
// NotLockable when the folder opens but takes no lock (ENOLCK on a network file system), where
// saving may still work. *why, when given, receives the system's reason for a failure.
enum class DataDirLock { Held, InUse, Unavailable, NotLockable };
DataDirLock lockDataDir(std::string* why = nullptr);
// Test support: the call that takes the lock (flock unless replaced; nullptr puts flock back).
void setFlockForTesting(int (*call)(int fd, int operation));

// The folder of the running executable.
std::string executableDir();

}  // namespace platform
