#include "UserDefaults.h"

#include "AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "Log.h"
#include "Paths.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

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

void saveStandardAtExit() {
    std::lock_guard<std::mutex> lock(standardMutex());
    if (standardInstance()) standardInstance()->synchronize();
}

int64_t clampToInt64(double v) {
    // 2^63 is exactly representable; anything at or above it saturates.
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);  // truncates towards zero
}

}  // namespace

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) { load(); }

UserDefaults& UserDefaults::standard() {
    std::lock_guard<std::mutex> lock(standardMutex());
    UserDefaults*& instance = standardInstance();
    if (!instance) {
        instance = new UserDefaults(dataDir() + "/" + kStandardFileName);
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
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;

    std::string problem;
    std::string text;
    if (!readWholeFile(path_, &text)) {
        problem = "unreadable";
    } else {
        json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded()) {
            problem = "not valid JSON";
        } else if (!parsed.is_object()) {
            problem = "not a JSON object";
        } else {
            values_ = std::move(parsed);
            return;
        }
    }

    std::string aside = keepAsideAsCorrupt(path_);
    if (aside.empty()) {
        tv::log("UserDefaults: %s is %s and could not be kept aside; starting on defaults", path_.c_str(),
                problem.c_str());
    } else {
        tv::log("UserDefaults: %s is %s; kept aside as %s, starting on defaults", path_.c_str(),
                problem.c_str(), aside.c_str());
    }
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const json& v = *it;
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(u);
    }
    if (v.is_number_float()) return clampToInt64(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        long long n = std::strtoll(s.c_str(), nullptr, 10);  // saturates on overflow
        return static_cast<int64_t>(n);
    }
    return 0;
}

void UserDefaults::setInteger(int64_t value, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
    dirty_ = true;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const json& v = *it;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

void UserDefaults::setObject(const std::string& value, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
    dirty_ = true;
}

bool UserDefaults::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.contains(key);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (values_.erase(key) > 0) dirty_ = true;
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (auto it = values_.begin(); it != values_.end(); ++it) out.push_back(it.key());
    return out;
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return true;
    if (!writeFile(values_.dump(2) + "\n")) return false;
    dirty_ = false;
    return true;
}

bool UserDefaults::writeFile(const std::string& text) {
    std::string why;
    auto& hook = beforeRenameHook();
    if (writeFileAtomically(path_, text, &why, hook ? std::function<bool(const std::string&)>(hook) : nullptr)) {
        return true;
    }
    if (!hook || why != "interrupted before the rename") {
        tv::log("UserDefaults: could not save %s (%s); the previous file is kept", path_.c_str(), why.c_str());
    }
    return false;
}

}  // namespace platform
