/*
 * Tests how DBControler creates, reopens, repairs and writes its one-record database file. Each
 * test points the data folder at its own TempDir and resets the singleton before and after.
 * relaunch stands for a restart in between. rows reads the file through a separate read-only
 * SQLite connection, so only what has reached the file is seen. prepareFile writes files the game
 * did not create, to show how CreateDatabase deals with them.
 */
#include "DBControler.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Paths.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

using Row = std::array<int64_t, 3>;

// Every test starts as a first launch on an empty data folder of its own.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder is saved so TearDown can put it back for tests outside this fixture.
        previousData_ = platform::dataDir();
        platform::setDataDir(dir.path());
        // Resetting first keeps a connection left over from an earlier test away from this folder.
        DBControler::resetForTesting();
    }
    void TearDown() override {
        // The connection is closed here, before the TempDir member is destroyed and removes the
        // folder holding the file.
        DBControler::resetForTesting();
        platform::setDataDir(previousData_);
    }
    // The process ends and the game starts again.
    static void relaunch() { DBControler::resetForTesting(); }
    static DBControler* db() { return DBControler::sharedDBManager(); }
    std::string file() const { return dir.path() + "/starwick.db"; }

    // The rows of TB_USER as another reader of the file sees them.
    std::vector<Row> rows() const {
        std::vector<Row> out;
        sqlite3* reader = nullptr;
        // A separate connection is used so the test sees only what DBControler has actually
        // written, not its own uncommitted state.
        EXPECT_EQ(sqlite3_open_v2(file().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // If the statement cannot be prepared, the test fails and an empty list is returned.
        // Finalizing a null statement is a no-op in SQLite.
        if (sqlite3_prepare_v2(reader, "SELECT MONEY, STAGE, POINT FROM TB_USER", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                out.push_back({sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2)});
            }
        } else {
            ADD_FAILURE() << sqlite3_errmsg(reader);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(reader);
        return out;
    }
    // Runs SQL on the file outside the game, as a previous version or a crash could have left it.
    void prepareFile(const char* sql) const {
        sqlite3* w = nullptr;
        // An ASSERT inside this void helper returns only from the helper, not from the test.
        ASSERT_EQ(sqlite3_open(file().c_str(), &w), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(w, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(w);
        sqlite3_close(w);
    }

    TempDir dir;
    std::string previousData_;
};

TEST_F(DatabaseTest, FirstLaunchCreatesTheFileWithTheEmptyRecordAndLaterLaunchesOnlyOpenIt) {
    // The singleton exists without a connection until CreateDatabase is called.
    EXPECT_EQ(DBControler::sharedSqllite(), nullptr) << "the instance alone opens nothing";
    EXPECT_EQ(db(), DBControler::sharedDBManager());
    EXPECT_FALSE(fs::exists(file()));

    ASSERT_TRUE(db()->CreateDatabase());
    EXPECT_NE(DBControler::sharedSqllite(), nullptr);
    EXPECT_TRUE(fs::exists(file()));
    // A first launch writes exactly one record, all zeros.
    EXPECT_EQ(rows(), (std::vector<Row>{{0, 0, 0}}));

    db()->SaveUserInfo(120, 3, 4500);
    relaunch();
    ASSERT_TRUE(db()->CreateDatabase());
    EXPECT_EQ(rows(), (std::vector<Row>{{120, 3, 4500}})) << "no second record, nothing reset";

    // Asked again in the same run: the first connection is closed, not left behind.
    ASSERT_TRUE(db()->CreateDatabase());
    // A second CreateDatabase in the same run must neither duplicate nor reset the saved record.
    EXPECT_EQ(rows(), (std::vector<Row>{{120, 3, 4500}}));
}

TEST_F(DatabaseTest, SaveAndClearChangeTheOneRecord) {
    ASSERT_TRUE(db()->CreateDatabase());
    // The cases reach INT32 max and min to check that 32-bit values survive the round trip. The
    // minimum is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Row cases[] = {{120, 3, 4500}, {0, 19, 2147483647}, {-5, -1, -2147483647 - 1}};
    for (const Row& r : cases) {
        db()->SaveUserInfo(static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2]));
        EXPECT_EQ(rows(), (std::vector<Row>{r}));
    }
    db()->ClearUserInfo();
    // Clearing keeps the single record and zeroes it instead of deleting it.
    EXPECT_EQ(rows(), (std::vector<Row>{{0, 0, 0}}));
}

TEST_F(DatabaseTest, CallsWithoutAnOpenDatabaseLogAndChangeNothing) {
    LogCapture log;
    // No CreateDatabase has run, so each call finds no connection.
    db()->SaveUserInfo(1, 2, 3);
    db()->ClearUserInfo();
    db()->InsertEmptyUser();
    EXPECT_FALSE(log.lines().empty());
    // None of the three calls may create the file as a side effect.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(DatabaseTest, AFileThatIsNotADatabaseIsKeptAsideAndANewOneMade) {
    {
        // 2048 bytes of 'x' cannot carry a valid SQLite header.
        std::ofstream junk(file(), std::ios::binary);
        junk << std::string(2048, 'x');
    }
    LogCapture log;
    ASSERT_TRUE(db()->CreateDatabase());
    EXPECT_EQ(rows(), (std::vector<Row>{{0, 0, 0}}));
    ASSERT_TRUE(fs::exists(file() + ".corrupt"));
    // The matching size shows the bad file was moved aside intact, not rewritten.
    EXPECT_EQ(fs::file_size(file() + ".corrupt"), 2048u);
    EXPECT_TRUE(log.contains("corrupt"));
    db()->SaveUserInfo(7, 8, 9);
    EXPECT_EQ(rows(), (std::vector<Row>{{7, 8, 9}}));
}

TEST_F(DatabaseTest, AFileWithoutTheTableOrTheRecordGetsThem) {
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"no table (creation cut short)", "CREATE TABLE OTHER (A)"},
        {"table without a row", "CREATE TABLE TB_USER (MONEY, STAGE, POINT)"},
    };
    // Each case relaunches and deletes the file, so the cases do not share a connection or a file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relaunch();
        fs::remove(file());
        prepareFile(c.sql);
        ASSERT_TRUE(db()->CreateDatabase());
        EXPECT_EQ(rows(), (std::vector<Row>{{0, 0, 0}}));
        db()->SaveUserInfo(120, 3, 4500);
        EXPECT_EQ(rows(), (std::vector<Row>{{120, 3, 4500}})) << "the save reaches a record";
    }
}

TEST_F(DatabaseTest, AnUnopenablePathAnswersFalseAndLeavesNoConnection) {
    // A folder at the file's path makes opening the database fail.
    fs::create_directory(file());  // a folder where the file should be
    LogCapture log;
    EXPECT_FALSE(db()->CreateDatabase());
    EXPECT_EQ(DBControler::sharedSqllite(), nullptr);
    EXPECT_FALSE(log.lines().empty());
    // Saving after a failed open must take the no-connection path, logging instead of writing.
    db()->SaveUserInfo(1, 2, 3);  // logs, no crash
}

}  // namespace
