#pragma once
// The social gaming service client, as far as the game needs it: initialise, open the dashboard
// on a leaderboard's high-score page, and submit a score. The backend is local: scores are kept
// per leaderboard in "<dataDir>/leaderboard.json" (written atomically: temporary file, flush,
// rename), and the dashboard is a page of them that a presenter the application registers puts
// on screen. Nothing here ever stops the game: every failure is one log line (and the failure
// callback, where there is one).
//
// The service's values for this game (product key, product secret, display name, leaderboard
// identifier) are settings read at launch from "settings.json" among the resources. The secret
// is a credential: it is never logged or shown.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One line of the dashboard's page: rank ("1."), the player's name and the score.
struct ScoreRow {
    std::string rank, name, score;
};

struct ServiceSettings {
    std::string productKey;     // 22 letters and digits
    std::string productSecret;  // 39 letters and digits
    std::string displayName;
    std::string leaderboardId;

    static constexpr const char* kFileName = "settings.json";

    // Reads and checks the settings file; nothing, with the reason, when it is missing or a value
    // is not of its form.
    static std::optional<ServiceSettings> load(const std::string& path, std::string* why);
    // The same for the file among the resources.
    static std::optional<ServiceSettings> loadFromResources(std::string* why);
};

// The settings read at launch (empty values before that). Screens take the leaderboard
// identifier from here.
const ServiceSettings& serviceSettings();
void setServiceSettings(const ServiceSettings& settings);

class Leaderboard {
public:
    using Callback = std::function<void()>;
    // Puts the dashboard's page on screen: its title and its rows, best first. Without one the
    // page is logged.
    using DashboardPresenter = std::function<void(const std::string& title, const std::vector<ScoreRow>& rows)>;

    static constexpr const char* kFileName = "leaderboard.json";
    // Scores kept per leaderboard (the best ones) and shown on the dashboard.
    static constexpr size_t kKeptScores = 100;
    static constexpr size_t kShownScores = 10;
    // The scores a game can make: the game counts them up from 0 in 32 bits and holds at the
    // largest value. Anything else, submitted or stored, is refused.
    static constexpr int64_t kMaxScore = std::numeric_limits<int32_t>::max();
    static bool isPossibleScore(int64_t score);

    static Leaderboard* shared();

    // Checks the values, reads the stored scores and makes the client ready. Nothing is awaited.
    // The settings dictionary is passed through unused (the local backend has none); answers
    // whether the client is ready.
    bool initialize(const std::string& productKey, const std::string& productSecret,
                    const std::string& displayName, const std::map<std::string, std::string>& settings = {});
    bool isInitialized() const { return initialized_; }
    const std::string& displayName() const { return displayName_; }

    void setDashboardPresenter(DashboardPresenter presenter) { presenter_ = std::move(presenter); }
    // Shows the high-score page of the leaderboard through the presenter: titled "RANKING", the
    // best kShownScores scores, each under the local player's name.
    void openDashboardForLeaderboard(const std::string& leaderboardId);

    // Records the score under the leaderboard and saves the store. A score no game can make is
    // refused (one log line, the failure callback), and so is every save while the store found
    // at the start is left alone: it could not be opened, or it was damaged and could not be
    // kept aside. The callback runs on the main run loop at its next pass, never inside this call.
    void submitScore(int64_t score, const std::string& leaderboardId, Callback onSuccess = {},
                     Callback onFailure = {});

    // The leaderboard's kept scores, best first.
    std::vector<int64_t> scores(const std::string& leaderboardId) const;
    // The dashboard page's rows: rank ("1."), name and score, best first.
    std::vector<ScoreRow> dashboardRows(const std::string& leaderboardId) const;
    // The name scores are shown under: the scores kept here are all the local player's, so the
    // user's login name (upper case, ASCII only), or "PLAYER".
    static std::string localPlayerName();

    // The store's path in the current data folder.
    static std::string storePath();

    // Test support: back to not initialised, no scores, no presenter.
    void resetForTesting();

private:
    Leaderboard() = default;
    void loadStore();
    bool saveStore();

    bool initialized_ = false;
    std::string displayName_;
    std::string path_;
    std::map<std::string, std::vector<int64_t>> scores_;
    bool leftAlone_ = false;  // the store is not ours to replace
    DashboardPresenter presenter_;
};

}  // namespace platform
