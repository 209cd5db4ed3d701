#pragma once
// The user-defaults store: typed values under string keys, kept in memory and saved as one
// JSON object in a file of the data folder.
//
// Saving is atomic: the whole object is written to a temporary file of its own beside the file
// ("<file>.tmp.XXXXXX"), flushed to the disk, and renamed over the file, so a crash or power loss
// leaves either the old or the new file whole. A file that cannot be taken (it does not parse, is
// not an object, is above 1 MB or nested deeper than 64 levels) is moved aside as "<file>.corrupt"
// (or the next free numbered name, see keepAsideAsCorrupt) and the store starts empty (one log
// line says so). A file that cannot be opened at all (another user's that this user may not
// read, mode 000), that is no regular file, or that could not be moved aside, is left as it is:
// the store starts empty and is never saved over it. Another user's file that can be read is
// read, and a save replaces it with this user's own. A save that would be larger than 1 MB is
// refused, the previous file kept.
//
// Setters change memory only and mark the store dirty; synchronize() writes a dirty store.
// The standard store synchronizes itself at process exit; the game's options store also calls
// synchronize() after a batch of writes, and the application's termination handler calls it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
    // Loads the file when it exists; an absent file is an empty store.
    explicit UserDefaults(std::string filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process-wide store over "<dataDir>/options.json", loaded on first use; never freed.
    static UserDefaults& standard();
    // The file name of the standard store inside the data folder.
    static constexpr const char* kStandardFileName = "options.json";

    // Integers. An absent key reads 0; a stored string reads as its leading decimal integer,
    // a boolean as 0 or 1, a fractional number truncated; anything else 0.
    int64_t integerForKey(const std::string& key) const;
    void setInteger(int64_t value, const std::string& key);

    // Strings. An absent key reads nothing; a stored number reads as its decimal text.
    std::optional<std::string> stringForKey(const std::string& key) const;
    void setObject(const std::string& value, const std::string& key);

    bool hasKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    // The keys in the order in which they were first stored.
    std::vector<std::string> keys() const;

    // Writes the store to its file if it changed since the last write. Returns false (and
    // logs one line) when the file could not be written, would be larger than 1 MB, or is left
    // alone; the previous file is then untouched.
    // The same contents failing again are not logged again.
    bool synchronize();

    const std::string& filePath() const { return path_; }

    // Test support. Drops the standard store without saving it, so the next standard() loads
    // afresh from the current data folder.
    static void resetStandardForTesting();
    // Called after the temporary file is written and flushed, before it is renamed; returning
    // false stops there, as a crash at that moment would (the temporary file stays behind).
    static void setBeforeRenameHookForTesting(std::function<bool(const std::string& tmpPath)> hook);

private:
    void load();
    bool writeFile(const std::string& text);
    const nlohmann::json* find(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);
    std::string text() const;

    std::string path_;
    mutable std::mutex mutex_;
    // The values in first-write order, and where each key is in that list.
    std::vector<std::pair<std::string, nlohmann::json>> entries_;
    std::unordered_map<std::string, size_t> index_;
    bool dirty_ = false;
    bool leftAlone_ = false;  // the file is not ours to replace (see the top of this file)
    std::string failedText_;  // the contents whose save failed last (and was logged)
};

}  // namespace platform
