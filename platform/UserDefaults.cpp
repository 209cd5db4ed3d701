/*
 * Keeps typed values in a vector ordered by first write, with a hash index from key to position,
 * all under one mutex. load sorts the file into read, absent, unreachable or damaged. It moves a
 * damaged file aside, and sets leftAlone_ when the file must never be overwritten. Setters change
 * memory and set dirty_. synchronize renders text() and hands it to writeFile, which writes
 * atomically and logs each distinct failing content once. standard() creates the shared store
 * lazily under its own mutex and registers a save at exit.
 */
#include "UserDefaults.h"

#include "AtomicFile.h"
#include "StoreFile.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <limits>
#include <system_error>

#include "Log.h"
#include "Paths.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace platform {
namespace {

std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}
UserDefaults*& standardInstance() {
    static UserDefaults* instance = nullptr;
    return instance;
}
std::function<bool(const std::string&)>& beforeRenameHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// Holds the standard mutex so a concurrent reset cannot delete the store in the middle of the
// save.
void saveStandardAtExit() {
    std::lock_guard<std::mutex> lock(standardMutex());
    if (standardInstance()) standardInstance()->synchronize();
}

int64_t clampToInt64(double v) {
    // 2^63 is exactly representable; anything at or above it saturates.
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    // For example, -2.7 gives -2 and 1e19 saturates to the maximum.
    return static_cast<int64_t>(v);  // truncates towards zero
}

}  // namespace

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) { load(); }

UserDefaults& UserDefaults::standard() {
    std::lock_guard<std::mutex> lock(standardMutex());
    UserDefaults*& instance = standardInstance();
    if (!instance) {
        instance = new UserDefaults(dataDir() + "/" + kStandardFileName);
        // Stays true across resets, so a recreated store never registers a second exit handler.
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit(saveStandardAtExit);
        }
    }
    return *instance;
}

void UserDefaults::resetStandardForTesting() {
    std::lock_guard<std::mutex> lock(standardMutex());
    delete standardInstance();
    standardInstance() = nullptr;
}

void UserDefaults::setBeforeRenameHookForTesting(std::function<bool(const std::string&)> hook) {
    beforeRenameHook() = std::move(hook);
}

void UserDefaults::load() {
    StoreState state = StoreState::Absent;
    std::string problem;
    std::vector<std::string> order;
    std::optional<json> parsed = readStoreFile(path_, &state, &problem, &order);
    switch (state) {
        case StoreState::Read:
            // order holds the file's keys in their written order; each key's index is the position
            // its entry is about to take.
            entries_.reserve(order.size());
            for (const std::string& key : order) {
                index_.emplace(key, entries_.size());
                entries_.emplace_back(key, std::move((*parsed)[key]));
            }
            return;
        case StoreState::Absent: return;
        case StoreState::Unopenable:
            // Not damaged, only out of reach: whatever it holds must still be there later.
            leftAlone_ = true;
            tv::log("UserDefaults: %s is %s; playing on defaults, and it is not saved over", path_.c_str(),
                    problem.c_str());
            return;
        // Falls out of the switch to the keep-aside step below.
        case StoreState::Damaged: break;
    }
    std::string aside = keepAsideAsCorrupt(path_);
    if (aside.empty()) {
        leftAlone_ = true;  // saving over it would destroy the only copy
        tv::log("UserDefaults: %s is %s and could not be kept aside; playing on defaults, and it is not saved over",
                path_.c_str(), problem.c_str());
    } else {
        tv::log("UserDefaults: %s is %s; kept aside as %s, starting on defaults", path_.c_str(),
                problem.c_str(), aside.c_str());
    }
}

// Callers must hold mutex_. The pointer stays valid only until entries_ next changes.
const json* UserDefaults::find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void UserDefaults::set(const std::string& key, json value) {
    // The proposed index equals the position a new entry gets when pushed, so one emplace both
    // tests for the key and records it. Callers hold mutex_.
    auto [it, added] = index_.emplace(key, entries_.size());
    if (added)
        entries_.emplace_back(key, std::move(value));
    else
        entries_[it->second].second = std::move(value);  // an overwritten key keeps its place
    dirty_ = true;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const json* found = find(key);
    if (!found) return 0;
    const json& v = *found;
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    // For example, 18446744073709551615 saturates to the int64 maximum.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(u);
    }
    if (v.is_number_float()) return clampToInt64(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // "42abc" reads 42, and "abc" reads 0. Null, arrays and objects fall through to 0.
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        long long n = std::strtoll(s.c_str(), nullptr, 10);  // saturates on overflow
        return static_cast<int64_t>(n);
    }
    return 0;
}

void UserDefaults::setInteger(int64_t value, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    set(key, value);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const json* found = find(key);
    if (!found) return std::nullopt;
    const json& v = *found;
    if (v.is_string()) return v.get<std::string>();
    // 3 reads "3" and 2.5 reads "2.5"; booleans read nothing.
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

void UserDefaults::setObject(const std::string& value, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    set(key, value);
}

bool UserDefaults::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index_.count(key) != 0;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = index_.find(key);
    if (it == index_.end()) return;
    // Erasing shifts every later entry down one place, so the whole index is rebuilt.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    dirty_ = true;
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return true;
    // dirty_ stays set, so every later call also returns false.
    if (leftAlone_) return false;  // said once, at the load
    if (!writeFile(text())) return false;
    dirty_ = false;
    return true;
}

// The object indented by two spaces, keys in first-write order.
std::string UserDefaults::text() const {
    if (entries_.empty()) return "{}\n";
    std::string out = "{";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string value = entries_[i].second.dump(2);
        out += (i == 0 ? "\n  " : ",\n  ") + json(entries_[i].first).dump() + ": ";
        // A nested value's own lines move in by one level (a newline inside a string is escaped),
        // in one pass: a large value must not cost a move of its rest per line.
        for (size_t from = 0;;) {
            const size_t at = value.find('\n', from);
            out.append(value, from, at == std::string::npos ? std::string::npos : at - from);
            if (at == std::string::npos) break;
            out += "\n  ";
            from = at + 1;
        }
    }
    return out + "\n}\n";
}

bool UserDefaults::writeFile(const std::string& text) {
    std::string why;
    auto& hook = beforeRenameHook();
    if (!fitsInStore(text)) {
        // The next start would refuse it and set it aside.
        why = "it would be larger than 1 MB";
    } else if (writeFileAtomically(path_, text, &why,
                                   hook ? std::function<bool(const std::string&)>(hook) : nullptr)) {
        // Clearing the record means a later failure of the same contents is logged again.
        failedText_.clear();
        return true;
    }
    // A write stopped by the test hook is neither logged nor remembered as failed.
    if (hook && why == "interrupted before the rename") return false;
    // The game saves at the end of a game and again at exit: one line per failing contents.
    if (text == failedText_) return false;
    failedText_ = text;
    std::error_code ec;
    tv::log("UserDefaults: could not save %s (%s); %s", path_.c_str(), why.c_str(),
            fs::exists(path_, ec) ? "the previous file is kept" : "there is no earlier save to keep");
    return false;
}

}  // namespace platform
