#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Paths.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using platform::UserDefaults;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    void TearDown() override { UserDefaults::setBeforeRenameHookForTesting(nullptr); }
    std::string file() const { return dir.path() + "/options.json"; }
    TempDir dir;
};

TEST_F(UserDefaultsTest, ValuesSurviveASaveAndReloadInFirstWriteOrder) {
    {
        UserDefaults store(file());
        store.setObject("1", "isset_8");
        store.setInteger(1, "sound");
        store.setInteger(-42, "m_coin");
        store.setInteger(int64_t{1} << 40, "big");
        store.setInteger(7, "sound");  // overwriting keeps the key's place
        EXPECT_FALSE(fs::exists(file())) << "setters change memory only";
        ASSERT_TRUE(store.synchronize());
    }
    UserDefaults reloaded(file());
    EXPECT_EQ(reloaded.stringForKey("isset_8"), "1");
    EXPECT_EQ(reloaded.integerForKey("sound"), 7);
    EXPECT_EQ(reloaded.integerForKey("m_coin"), -42);
    EXPECT_EQ(reloaded.integerForKey("big"), int64_t{1} << 40);
    EXPECT_EQ(reloaded.keys(), (std::vector<std::string>{"isset_8", "sound", "m_coin", "big"}));
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(UserDefaultsTest, ReadsEveryStoredJsonTypeTheWayThePlatformStoreDoes) {
    writeFile(file(), R"({"int": 12, "str": "34abc", "neg": "-5", "word": "x", "yes": true,
        "frac": 3.9, "huge": 1e300, "unsigned": 18446744073709551615, "list": [1], "null": null})");
    UserDefaults store(file());
    struct Case {
        const char* key;
        int64_t integer;
        std::optional<std::string> string;
    };
    const Case cases[] = {
        {"int", 12, "12"},
        {"str", 34, "34abc"},
        {"neg", -5, "-5"},
        {"word", 0, "x"},
        {"yes", 1, std::nullopt},
        {"frac", 3, "3.9"},
        {"huge", INT64_MAX, "1e+300"},
        {"unsigned", INT64_MAX, "18446744073709551615"},
        {"list", 0, std::nullopt},
        {"null", 0, std::nullopt},
        {"absent", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.integerForKey(c.key), c.integer);
        EXPECT_EQ(store.stringForKey(c.key), c.string);
    }
}

TEST_F(UserDefaultsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        R"({"sound": 1, "m_coin": 2)",  // cut short, as by a writer that crashed
        "[1, 2, 3]",                    // valid JSON, but not a table of keys
        std::string("\x00\xff\x13garbage", 10),
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        fs::remove(file() + ".corrupt");
        writeFile(file(), text);
        LogCapture log;
        UserDefaults store(file());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(readFile(file() + ".corrupt"), text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("options.json.corrupt"), std::string::npos) << log.lines()[0];

        store.setInteger(3, "m_mode");
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(UserDefaults(file()).integerForKey("m_mode"), 3);
    }
}

TEST_F(UserDefaultsTest, FailureBetweenWritingAndRenamingLeavesThePreviousFileWhole) {
    UserDefaults store(file());
    store.setInteger(100, "m_coin");
    ASSERT_TRUE(store.synchronize());
    const std::string before = readFile(file());

    store.setInteger(250, "m_coin");
    store.setInteger(9, "m_stage");
    bool hookRan = false;
    UserDefaults::setBeforeRenameHookForTesting([&](const std::string& tmp) {
        hookRan = true;
        // The new contents are complete on disk under the temporary name...
        EXPECT_EQ(UserDefaults(tmp).integerForKey("m_coin"), 250);
        return false;  // ...and the power goes out here.
    });
    EXPECT_FALSE(store.synchronize());
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(UserDefaults(file()).integerForKey("m_coin"), 100);
    EXPECT_FALSE(UserDefaults(file()).hasKey("m_stage"));

    // The next save still writes the changes, over the stale temporary file.
    UserDefaults::setBeforeRenameHookForTesting(nullptr);
    ASSERT_TRUE(store.synchronize());
    UserDefaults after(file());
    EXPECT_EQ(after.integerForKey("m_coin"), 250);
    EXPECT_EQ(after.integerForKey("m_stage"), 9);
}

TEST_F(UserDefaultsTest, StandardStoreIsOptionsJsonInTheDataFolder) {
    platform::setDataDir(dir.path());
    UserDefaults::resetStandardForTesting();
    UserDefaults& standard = UserDefaults::standard();
    EXPECT_EQ(&standard, &UserDefaults::standard());
    EXPECT_EQ(standard.filePath(), file());
    standard.setInteger(5, "score_0");
    ASSERT_TRUE(standard.synchronize());
    EXPECT_EQ(UserDefaults(file()).integerForKey("score_0"), 5);
    UserDefaults::resetStandardForTesting();
}

TEST_F(UserDefaultsTest, StandardStoreSavesItselfWhenTheProcessExits) {
    // The child is a fork of this process, so it saves into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    platform::setDataDir(dir.path());
    EXPECT_EXIT(
        {
            UserDefaults::resetStandardForTesting();
            UserDefaults::standard().setInteger(3, "score_1");  // never synchronized by hand
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(UserDefaults(file()).integerForKey("score_1"), 3);
}

}  // namespace
