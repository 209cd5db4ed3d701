/*
 * Tests settings loading and the shared leaderboard's score store. ServiceSettings::load is run
 * against a table of good and bad settings files: each rejection must name the faulty field and
 * must never echo the secret. The LeaderboardTest fixture points the data folder at a fresh
 * temporary directory and resets the process-wide board before and after each test, so no scores
 * carry over between tests. Its submit helper runs one main-loop pass, because results arrive as
 * posted callbacks. The tests cover best-first ordering, reloading after a restart, logged
 * failures, corrupt or unreadable stores, refused score values and the dashboard page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "AtomicFile.h"
#include "Leaderboard.h"
#include "Paths.h"
#include "RunLoop.h"
#include "StoreFile.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::Leaderboard;
using platform::ServiceSettings;

// The key is 22 characters and the secret 39. The cases below make one of them a character short
// or long, or put a dash in the key, so both length and character set are checked.
constexpr const char* kKey = "AbCdEfGhIjKlMnOpQrSt12";                     // 22
constexpr const char* kSecret = "s3cretS3cretS3cretS3cretS3cretS3cretXYZ";  // 39

// The file is written in binary so its bytes match text exactly. The stream closes when out leaves
// scope, so the file is complete before the caller loads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Values are joined in without escaping, so arguments must not hold quotes or backslashes. An
// empty argument gives an empty field, which is how the missing-field cases are made.
std::string settingsJson(const std::string& key, const std::string& secret, const std::string& name,
                         const std::string& board) {
    return "{\"productKey\":\"" + key + "\",\"productSecret\":\"" + secret + "\",\"displayName\":\"" + name +
           "\",\"leaderboardId\":\"" + board + "\"}";
}

TEST(ServiceSettingsTest, FormsAreCheckedAndTheSecretNeverShows) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/settings.json";
    struct Case {
        const char* what;
        std::string text;
        const char* complaint;  // nullptr: valid
    };
    // Each bad case changes one field of the valid one, so the complaint can be matched to that
    // field's name.
    const Case cases[] = {
        {"valid", settingsJson(kKey, kSecret, "Gorrin", "922870"), nullptr},
        {"key one short", settingsJson(std::string(kKey).substr(1), kSecret, "Gorrin", "1"), "productKey"},
        {"key with a dash", settingsJson("AbCdEfGhIjKlMnOpQrSt1-", kSecret, "Gorrin", "1"), "productKey"},
        {"secret one long", settingsJson(kKey, std::string(kSecret) + "Q", "Gorrin", "1"), "productSecret"},
        {"no display name", settingsJson(kKey, kSecret, "", "1"), "displayName"},
        {"no leaderboard", settingsJson(kKey, kSecret, "Gorrin", ""), "leaderboardId"},
        {"not JSON", "{productKey", "JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is rewritten on each pass and loaded afresh.
        writeFile(path, c.text);
        std::string why;
        auto s = ServiceSettings::load(path, &why);
        if (!c.complaint) {
            ASSERT_TRUE(s) << why;
            EXPECT_EQ(s->productSecret, kSecret);
            EXPECT_EQ(s->displayName, "Gorrin");
            EXPECT_EQ(s->leaderboardId, "922870");
        } else {
            EXPECT_FALSE(s);
            EXPECT_NE(why.find(c.complaint), std::string::npos) << why;
            // The shared prefix of the secret is searched for, so even a partial echo of it in any
            // error fails the test.
            EXPECT_EQ(why.find("s3cret"), std::string::npos) << "the secret leaked: " << why;
        }
    }
    std::string why;
    // A missing file is a failure too. Only the result is checked here, not the message.
    EXPECT_FALSE(ServiceSettings::load(dir.path() + "/absent.json", &why));
}

TEST(ServiceSettingsTest, TheShippedSettingsAreValid) {
    std::string why;
    // The source-tree location comes from the TV_TEST_SOURCE_DIR macro, so a broken settings file
    // in the tree fails this test.
    auto s = ServiceSettings::load(std::string(TV_TEST_SOURCE_DIR) + "/config/settings.json", &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->displayName, "Gorrin");
}

class LeaderboardTest : public ::testing::Test {
protected:
    // The previous data folder is saved so TearDown can restore it. The reset matters because
    // Leaderboard::shared() returns one instance for the whole process.
    void SetUp() override {
        previousDataDir_ = platform::dataDir();
        platform::setDataDir(dir.path());
        board()->resetForTesting();
    }
    void TearDown() override {
        // The board is reset, then posted work is drained, so nothing queued in this test runs
        // during a later one. Only then is the data folder restored.
        board()->resetForTesting();
        platform::RunLoop::main().runPosted();
        platform::setDataDir(previousDataDir_);
    }
    static Leaderboard* board() { return Leaderboard::shared(); }
    // Submits and runs the loop pass that delivers the callback; answers which one came.
    std::string submit(int64_t score, const std::string& id) {
        // "none" stays if neither callback ran during the pass. This lets the check below catch a
        // callback that fires synchronously.
        std::string outcome = "none";
        // Both lambdas capture outcome by reference. This relies on runPosted below delivering
        // them before submit returns.
        board()->submitScore(score, id, [&] { outcome = "success"; }, [&] { outcome = "failure"; });
        EXPECT_EQ(outcome, "none") << "the callback must not run inside the call";
        platform::RunLoop::main().runPosted();
        return outcome;
    }

    testing_support::TempDir dir;
    std::string previousDataDir_;
};

TEST_F(LeaderboardTest, ScoresAreKeptBestFirstAndSurviveARestart) {
    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    // kMaxScore is submitted to show the upper bound is inclusive.
    const int64_t best = Leaderboard::kMaxScore;  // where a game's score holds
    for (int64_t s : {int64_t(120), best, int64_t(0), int64_t(120)}) EXPECT_EQ(submit(s, "922870"), "success");
    EXPECT_EQ(submit(9, "other"), "success");
    // Submitted as 120, max, 0, 120, the scores come back in descending order with the duplicate
    // kept. The score on "other" stays on its own board.
    const std::vector<int64_t> expected{best, 120, 120, 0};
    EXPECT_EQ(board()->scores("922870"), expected);

    // After the reset, initialize reloads from the store in the data folder, which shows every
    // submit was written to disk.
    board()->resetForTesting();
    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    EXPECT_EQ(board()->scores("922870"), expected);
    EXPECT_EQ(board()->scores("other"), std::vector<int64_t>{9});
    // No leftover temporary file from the atomic saves may remain beside the store.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(platform::isAtomicWriteLeftover(entry.path().filename().string(), Leaderboard::kFileName));
}

TEST_F(LeaderboardTest, FailuresAreLoggedAndNeverThrow) {
    testing_support::LogCapture log;
    // Not initialised.
    EXPECT_EQ(submit(10, "922870"), "failure");
    // Submitting before initialize goes to the failure callback and is logged.
    EXPECT_TRUE(log.contains("not initialised"));
    // Wrong forms make no client, and say so without the secret.
    EXPECT_FALSE(board()->initialize("short", kSecret, "Gorrin"));
    EXPECT_FALSE(log.contains(kSecret));
    // Opening the dashboard with no valid client must simply return.
    board()->openDashboardForLeaderboard("922870");

    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    EXPECT_EQ(submit(10, "922870"), "success");
    // The data folder becomes unwritable: a path under a plain file.
    writeFile(dir.path() + "/plain", "x");
    platform::setDataDir(dir.path() + "/plain/sub");
    // The reset is needed so the next initialize uses the new, unusable data folder.
    board()->resetForTesting();
    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    log.clear();
    // The save fails because no folder can be made under a plain file. The failure callback runs,
    // and the score is not kept in memory either.
    EXPECT_EQ(submit(50, "922870"), "failure");
    EXPECT_TRUE(log.contains("could not save"));
    EXPECT_TRUE(board()->scores("922870").empty()) << "memory must stay what the disk holds";
}

TEST_F(LeaderboardTest, ACorruptStoreIsKeptAsideAndTheBoardStartsEmpty) {
    // deep holds 100000 nested arrays, far past the 64-level limit named in the expected message.
    const std::string deep = R"({"scores":{"922870":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    std::string huge = R"({"scores":{"922870":[)";
    while (huge.size() <= platform::kMaxStoreBytes) huge += "1234567,";
    huge += "1]}}";
    const std::pair<std::string, const char*> cases[] = {
        {"{\"scores\": [1, 2", "not valid JSON"},
        {R"({"scores": [1, 2]})", "not a score store"},
        {deep, "nested deeper than 64 levels"},
        {huge, "larger than 1 MB"},
    };
    // n counts the bad stores set aside so far; case i is expected under corruptName(store, i +
    // 1).
    int n = 0;
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(problem);
        writeFile(Leaderboard::storePath(), text);
        testing_support::LogCapture log;
        // Each case gets a fresh LogCapture, so only this load's log lines are counted.
        board()->resetForTesting();
        ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
        EXPECT_TRUE(board()->scores("922870").empty());
        // Every earlier copy still has its original byte size, so a later bad store never
        // overwrites an earlier one.
        for (int earlier = 0; earlier <= n; ++earlier)  // every bad store is kept, each under its own name
            EXPECT_EQ(fs::file_size(platform::corruptName(Leaderboard::storePath(), earlier + 1)), cases[earlier].first.size());
        ++n;
        // Exactly one log line per bad store, naming its problem.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(problem), std::string::npos) << log.lines()[0];
        EXPECT_TRUE(log.contains("kept aside"));
        // After the bad store is set aside, saving works again.
        EXPECT_EQ(submit(3, "922870"), "success");
        fs::remove(Leaderboard::storePath());
    }
}

TEST_F(LeaderboardTest, ScoresNoGameCanMakeAreRefused) {
    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    testing_support::LogCapture log;
    // The refused values are below zero, one past the maximum, and the most negative int64.
    for (int64_t bad : {int64_t(-1), Leaderboard::kMaxScore + 1, std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(bad);
        log.clear();
        EXPECT_EQ(submit(bad, "922870"), "failure");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("no game makes it"), std::string::npos) << log.lines()[0];
    }
    EXPECT_TRUE(board()->scores("922870").empty());
    // A refused score never creates the store file.
    EXPECT_FALSE(fs::exists(Leaderboard::storePath()));

    // Stored ones are dropped at the load, like a value of the wrong type.
    writeFile(Leaderboard::storePath(),
              R"({"scores": {"922870": [-3, 2147483648, 50, "60", 9223372036854775807, 2147483647]}})");
    board()->resetForTesting();
    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    // From -3, 2147483648, 50, "60", the int64 maximum and 2147483647, only 50 and 2147483647
    // survive. So this expectation holds only if kMaxScore is 2147483647; the string is dropped
    // for its type.
    EXPECT_EQ(board()->scores("922870"), (std::vector<int64_t>{Leaderboard::kMaxScore, 50}));
}

TEST_F(LeaderboardTest, AStoreThatCannotBeOpenedIsNeverSavedOver) {
    const std::string text = R"({"scores": {"922870": [700]}})";
    writeFile(Leaderboard::storePath(), text);
    // The file gets no permissions while the folder stays fully open, so another user can see the
    // store but cannot read it.
    fs::permissions(Leaderboard::storePath(), fs::perms::none);
    fs::permissions(dir.path(), fs::perms::all);
    // The lambda runs as another user; the helper's result is expected to be 0.
    EXPECT_EQ(testing_support::runAsAnotherUser([&] {
                  testing_support::LogCapture log;
                  ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
                  EXPECT_TRUE(board()->scores("922870").empty());
                  ASSERT_EQ(log.lines().size(), 1u);
                  EXPECT_NE(log.lines()[0].find("not readable (Permission denied); starting with no scores, and "
                                                "it is not saved over"),
                            std::string::npos)
                      << log.lines()[0];
                  // A submit fails rather than saving over the unreadable store.
                  EXPECT_EQ(submit(900, "922870"), "failure");
              }),
              0);
    // The store keeps its original size, and no corrupt copy is made, because an unreadable file
    // is not treated as damaged.
    EXPECT_EQ(fs::file_size(Leaderboard::storePath()), text.size());
    EXPECT_FALSE(fs::exists(platform::corruptName(Leaderboard::storePath(), 1)));
}

TEST_F(LeaderboardTest, TheDashboardIsAPageOfTheBestScoresOfTheBoard) {
    ASSERT_TRUE(board()->initialize(kKey, kSecret, "Gorrin"));
    std::vector<std::pair<std::string, std::vector<platform::ScoreRow>>> pages;
    // The presenter records each page's title and rows instead of showing them.
    board()->setDashboardPresenter([&](const std::string& title, const std::vector<platform::ScoreRow>& rows) {
        pages.emplace_back(title, rows);
    });
    board()->openDashboardForLeaderboard("922870");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].first, "RANKING");
    // An empty board still opens a page, with no rows.
    EXPECT_TRUE(pages[0].second.empty());

    // This submits scores 100 through 1200. The best ten are 1200 down to 300, hence the expected
    // first and tenth rows.
    for (int i = 1; i <= 12; ++i) submit(i * 100, "922870");
    board()->openDashboardForLeaderboard("922870");
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<platform::ScoreRow>& rows = pages[1].second;
    ASSERT_EQ(rows.size(), Leaderboard::kShownScores) << "only the best ten are shown";
    const std::string name = Leaderboard::localPlayerName();
    EXPECT_FALSE(name.empty());
    // Ranks carry a trailing period, and scores are decimal strings.
    EXPECT_EQ(rows[0].rank, "1.");
    EXPECT_EQ(rows[0].name, name);
    EXPECT_EQ(rows[0].score, "1200");
    EXPECT_EQ(rows[9].rank, "10.");
    EXPECT_EQ(rows[9].score, "300");
}

}  // namespace
