/*
 * Keeps the game's high scores locally, one list per leaderboard identifier sorted best first, and
 * validates the service settings file. initialize checks the credentials' form and calls
 * loadStore, which fills scores_ from the JSON store or marks it leftAlone_ when overwriting it
 * could lose scores; submitScore inserts into the in-memory list and saveStore writes the whole
 * map atomically, with memory rolled back when the write fails. Callbacks are queued on the main
 * run loop. The dashboard reads the same map.
 */
#include "Leaderboard.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "StoreFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Log.h"
#include "Paths.h"
#include "RunLoop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// True only when s has exactly length characters and each passes isalnum; the cast to unsigned
// char keeps isalnum defined for bytes above 127.
bool isAlnum(const std::string& s, size_t length) {
    return s.size() == length &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A function-local static, so the settings exist on first use whatever the order of static
// initialisation.
ServiceSettings& settingsStorage() {
    static ServiceSettings s;
    return s;
}

// Empty callbacks are dropped; the others are queued, so none runs inside the call that reports.
void postCallback(const Leaderboard::Callback& cb) {
    if (cb) RunLoop::main().post(cb);
}

}  // namespace

// Settings

std::optional<ServiceSettings> ServiceSettings::load(const std::string& path, std::string* why) {
    // Prefixes the reason with the path and yields an empty optional, so each check below returns
    // in one line.
    auto fail = [&](const std::string& what) -> std::optional<ServiceSettings> {
        if (why) *why = path + ": " + what;
        return std::nullopt;
    };
    std::string text;
    // A few short values: anything near the store limit is not a settings file.
    if (const FileRead read = readRegularFile(path, kMaxStoreBytes, &text); read != FileRead::Ok)
        return fail(read == FileRead::Missing || read == FileRead::NoAccess ? "cannot be read"
                                                                            : "is " + describeFileRead(read, kMaxStoreBytes));
    // Parsed without exceptions: malformed text gives a discarded value instead of throwing.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return fail("is not a JSON object");
    // Copies a key's value only when it is present and a string; a number under the same key
    // counts as missing.
    auto str = [&](const char* key, std::string* out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return false;
        *out = it->get<std::string>();
        return true;
    };
    ServiceSettings s;
    // The values themselves stay out of every message: the secret is a credential.
    if (!str("productKey", &s.productKey) || !isAlnum(s.productKey, 22))
        return fail("\"productKey\" must be 22 letters and digits");
    if (!str("productSecret", &s.productSecret) || !isAlnum(s.productSecret, 39))
        return fail("\"productSecret\" must be 39 letters and digits");
    if (!str("displayName", &s.displayName) || s.displayName.empty())
        return fail("\"displayName\" must be a non-empty text");
    if (!str("leaderboardId", &s.leaderboardId) || s.leaderboardId.empty())
        return fail("\"leaderboardId\" must be a non-empty text");
    return s;
}

// A name resourcePath does not accept gives nothing; a missing file is reported with the resource
// root so the reason says where it looked.
std::optional<ServiceSettings> ServiceSettings::loadFromResources(std::string* why) {
    auto path = resourcePath(kFileName);
    if (!path) {
        if (why) *why = std::string(kFileName) + " is not a resource name";
        return std::nullopt;
    }
    std::error_code ec;
    // The error-code overload does not throw; an error reads as the file not existing.
    if (!fs::exists(*path, ec)) {
        if (why) *why = "no " + std::string(kFileName) + " among the resources (" + resourceRoot() + ")";
        return std::nullopt;
    }
    return load(*path, why);
}

const ServiceSettings& serviceSettings() { return settingsStorage(); }
void setServiceSettings(const ServiceSettings& settings) { settingsStorage() = settings; }

// The client

Leaderboard* Leaderboard::shared() {
    // Allocated once and never deleted, so the client outlives static destruction.
    static Leaderboard* instance = new Leaderboard();
    return instance;
}

std::string Leaderboard::storePath() { return dataDir() + "/" + kFileName; }

// The settings map is unnamed and ignored. A failed check also clears initialized_, so a bad call
// after a good one leaves the client not ready.
bool Leaderboard::initialize(const std::string& productKey, const std::string& productSecret,
                             const std::string& displayName, const std::map<std::string, std::string>&) {
    if (!isAlnum(productKey, 22) || !isAlnum(productSecret, 39) || displayName.empty()) {
        tv::log("Leaderboard: the product key, secret or display name is not of its form; scores stay unsent");
        initialized_ = false;
        return false;
    }
    displayName_ = displayName;
    // The path is taken from the data folder at this call; a later change of data folder moves
    // nothing until initialize runs again.
    path_ = storePath();
    loadStore();
    initialized_ = true;
    return true;
}

bool Leaderboard::isPossibleScore(int64_t score) { return score >= 0 && score <= kMaxScore; }

// Starts from no scores and a replaceable store, then sorts the file into cases: absent keeps
// both, unopenable or not kept aside marks it left alone, a valid store is loaded entry by entry.
void Leaderboard::loadStore() {
    scores_.clear();
    leftAlone_ = false;
    StoreState state = StoreState::Absent;
    std::string problem;
    std::optional<json> j = readStoreFile(path_, &state, &problem);
    if (state == StoreState::Absent) return;
    if (state == StoreState::Unopenable) {
        // Not damaged, only out of reach: the scores it holds must still be there later.
        leftAlone_ = true;
        tv::log("Leaderboard: %s is %s; starting with no scores, and it is not saved over", path_.c_str(),
                problem.c_str());
        return;
    }
    // JSON without an object under "scores" is treated as damaged, the same as text that does not
    // parse.
    const bool isScoreStore = j && j->contains("scores") && (*j)["scores"].is_object();
    if (j && !isScoreStore) problem = "not a score store";
    if (isScoreStore) {
        for (auto it = (*j)["scores"].begin(); it != (*j)["scores"].end(); ++it) {
            // Entries that are not arrays are skipped; a leaderboard whose values are all refused
            // still gets an empty list.
            if (!it->is_array()) continue;
            std::vector<int64_t> list;
            for (const auto& v : *it) {
                // A score no game can make is refused like a value of the wrong type.
                if (v.is_number_integer() && isPossibleScore(v.get<int64_t>())) list.push_back(v.get<int64_t>());
            }
            // Sorted descending and cut to kKeptScores, so a hand-edited file with 150 unordered
            // scores loads as the best 100 in order; submitScore's binary insert relies on this
            // order.
            std::sort(list.begin(), list.end(), std::greater<>());
            if (list.size() > kKeptScores) list.resize(kKeptScores);
            scores_[it.key()] = std::move(list);
        }
        return;
    }
    // Reached for unparsable text and JSON that is not a score store; an empty name back means the
    // file could not be kept aside.
    std::string aside = keepAsideAsCorrupt(path_);
    if (aside.empty()) leftAlone_ = true;  // saving over it would destroy the only copy
    tv::log("Leaderboard: %s is %s; %s, starting with no scores", path_.c_str(), problem.c_str(),
            aside.empty() ? "it could not be kept aside and is not saved over" : ("kept aside as " + aside).c_str());
}

bool Leaderboard::saveStore() {
    if (leftAlone_) {
        tv::log("Leaderboard: not saving %s: it was left as it was at the start", path_.c_str());
        return false;
    }
    json scores = json::object();
    // Every leaderboard in memory is written, empty lists included, so the file mirrors scores_.
    for (const auto& [id, list] : scores_) scores[id] = list;
    json j = {{"scores", scores}};
    const std::string text = j.dump(2) + "\n";
    // This reason stands for the size check; the atomic write can replace it with its own.
    std::string why = "it would be larger than 1 MB";  // the next start would refuse it
    std::error_code ec;
    // Creating the folder first lets the first save succeed in a fresh data folder; an error here
    // is left to the write to report.
    fs::create_directories(fs::path(path_).parent_path(), ec);
    // After a failure the log checks whether a file exists, to tell whether earlier scores
    // survive.
    if (!fitsInStore(text) || !writeFileAtomically(path_, text, &why)) {
        tv::log("Leaderboard: could not save %s (%s); %s", path_.c_str(), why.c_str(),
                fs::exists(path_, ec) ? "the previous scores are kept" : "no scores are saved");
        return false;
    }
    return true;
}

void Leaderboard::submitScore(int64_t score, const std::string& leaderboardId, Callback onSuccess,
                              Callback onFailure) {
    if (!initialized_) {
        tv::log("Leaderboard: score %lld not submitted: the client is not initialised",
                static_cast<long long>(score));
        postCallback(onFailure);
        return;
    }
    if (leaderboardId.empty()) {
        tv::log("Leaderboard: score %lld not submitted: no leaderboard identifier", static_cast<long long>(score));
        postCallback(onFailure);
        return;
    }
    if (!isPossibleScore(score)) {
        tv::log("Leaderboard: score %lld not submitted: no game makes it (0 to %lld)", static_cast<long long>(score),
                static_cast<long long>(kMaxScore));
        postCallback(onFailure);
        return;
    }
    // operator[] creates a missing list; the copy in before is what a failed save restores.
    std::vector<int64_t>& list = scores_[leaderboardId];
    std::vector<int64_t> before = list;
    // upper_bound with greater<> finds the first score strictly lower, so equal scores keep
    // arrival order: [90,50,50,10] plus 50 becomes [90,50,50,50,10]. A score below the 100th lands
    // last and is then cut.
    list.insert(std::upper_bound(list.begin(), list.end(), score, std::greater<>()), score);
    if (list.size() > kKeptScores) list.resize(kKeptScores);
    // A leaderboard that had no scores is erased rather than restored as an empty list, so a later
    // save does not write it.
    if (!saveStore()) {
        // Memory stays what the disk holds.
        if (before.empty())
            scores_.erase(leaderboardId);
        else
            scores_[leaderboardId] = std::move(before);
        postCallback(onFailure);
        return;
    }
    postCallback(onSuccess);
}

std::vector<int64_t> Leaderboard::scores(const std::string& leaderboardId) const {
    auto it = scores_.find(leaderboardId);
    // Returns a copy, so callers keep it unchanged across later submits.
    return it == scores_.end() ? std::vector<int64_t>{} : it->second;
}

std::vector<ScoreRow> Leaderboard::dashboardRows(const std::string& leaderboardId) const {
    const std::vector<int64_t> list = scores(leaderboardId);
    // Every row carries this one name.
    const std::string name = localPlayerName();
    std::vector<ScoreRow> rows;
    // Ranks count from 1 and end in a dot; rows stop at kShownScores, so 100 kept scores give ten
    // rows, "1." to "10.".
    for (size_t i = 0; i < list.size() && i < kShownScores; ++i) {
        rows.push_back({std::to_string(i + 1) + ".", name, std::to_string(list[i])});
    }
    return rows;
}

std::string Leaderboard::localPlayerName() {
    std::string login;
    // USER wins when set and non-empty; otherwise the password entry of the real user id is used.
    if (const char* user = std::getenv("USER"); user && *user) {
        login = user;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) {
        login = pw->pw_name;
    }
    std::string name;
    for (unsigned char c : login) {
        // Keeps only printable non-space ASCII, upper-cased: "jo ann" gives "JOANN"; a login with
        // none of these gives "PLAYER".
        if (c > 32 && c < 127) name += static_cast<char>(std::toupper(c));
    }
    return name.empty() ? "PLAYER" : name;
}

void Leaderboard::openDashboardForLeaderboard(const std::string& leaderboardId) {
    if (!initialized_) {
        tv::log("Leaderboard: the dashboard cannot open: the client is not initialised");
        return;
    }
    const std::vector<ScoreRow> rows = dashboardRows(leaderboardId);
    // A registered presenter replaces the log output entirely.
    if (presenter_) {
        presenter_("RANKING", rows);
        return;
    }
    tv::log("Leaderboard: RANKING (%zu scores)", rows.size());
    for (const ScoreRow& row : rows)
        tv::log("Leaderboard: %s %s %s", row.rank.c_str(), row.name.c_str(), row.score.c_str());
}

// The singleton itself stays; the next initialize reloads the store from the data folder current
// then.
void Leaderboard::resetForTesting() {
    initialized_ = false;
    displayName_.clear();
    path_.clear();
    scores_.clear();
    leftAlone_ = false;
    presenter_ = nullptr;
}

}  // namespace platform
