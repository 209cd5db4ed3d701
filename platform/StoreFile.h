#pragma once
// Reading the JSON stores the game keeps in its data folder (options, local leaderboard).
//
// A store is the game's own small file, so anything far from its shape is damage, not data: a
// file above kMaxStoreBytes or nested deeper than kMaxStoreDepth is refused before it is taken
// apart, like a file that does not parse. Otherwise a hostile file could make every later save
// overflow the stack (deep nesting) or make the start-up crawl (huge files).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

constexpr size_t kMaxStoreBytes = size_t{1} << 20;
constexpr int kMaxStoreDepth = 64;

// The parsed top-level object of the store at path; nothing, with what is wrong in *problem
// ("unreadable", "larger than 1 MB", "not valid JSON", "nested deeper than 64 levels", "not a
// JSON object"), when it cannot be taken. keyOrder, when given, receives the object's keys in
// the order of their first appearance in the text.
std::optional<nlohmann::json> readStoreFile(const std::string& path, std::string* problem,
                                            std::vector<std::string>* keyOrder = nullptr);
// The same for text already in memory.
std::optional<nlohmann::json> parseStoreText(const std::string& text, std::string* problem,
                                             std::vector<std::string>* keyOrder = nullptr);

}  // namespace platform
