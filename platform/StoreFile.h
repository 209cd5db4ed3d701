#pragma once
// Reading the JSON stores the game keeps in its data folder (options, local leaderboard).
//
// A store is the game's own small file, so anything far from its shape is damage, not data: a
// file above kMaxStoreBytes or nested deeper than kMaxStoreDepth is refused before it is taken
// apart, like a file that does not parse. Otherwise a hostile file could make every later save
// overflow the stack (deep nesting) or make the start-up crawl (huge files).
//
// A store that is there but cannot be opened (another user's file, mode 000) or is no regular file
// at all (a folder, a FIFO, a device) is not damaged: it is not the game's to judge, set aside or
// replace.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

constexpr size_t kMaxStoreBytes = size_t{1} << 20;
constexpr int kMaxStoreDepth = 64;

enum class StoreState {
    Read,        // parsed
    Absent,      // no file: an empty store
    Unopenable,  // there, but it cannot be opened or is not a regular file: leave it be
    Damaged,     // read, but not a store: keep it aside
};

// The parsed top-level object of the store at path; nothing, with what is wrong in *problem
// ("missing", "not readable (Permission denied)", "not a regular file", "larger than 1 MB",
// "not valid JSON", "nested deeper than 64 levels", "not a JSON object"), when it cannot be taken.
// *state says which case it is. keyOrder, when given, receives the object's keys in the order of
// their first appearance in the text.
std::optional<nlohmann::json> readStoreFile(const std::string& path, StoreState* state, std::string* problem,
                                            std::vector<std::string>* keyOrder = nullptr);
// The same for text already in memory.
std::optional<nlohmann::json> parseStoreText(const std::string& text, std::string* problem,
                                             std::vector<std::string>* keyOrder = nullptr);

// Whether text of this size may be written as a store: what the game writes, it must read back.
inline bool fitsInStore(const std::string& text) { return text.size() <= kMaxStoreBytes; }

}  // namespace platform
