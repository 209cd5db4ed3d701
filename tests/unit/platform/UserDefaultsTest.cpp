/*
 * Tests platform::UserDefaults, a key-value store held in memory and written as JSON only by
 * synchronize. Values come back in first-write order, and any stored JSON type reads as an integer
 * or a string. An unreadable file is moved to a numbered ".corrupt" name and the store starts
 * empty. A path the store may not replace is left untouched and never saved over. Saves go through
 * a uniquely named temporary file renamed into place and are refused above a size limit. The
 * standard store lives in the data folder and saves at exit.
 */
#include "UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "AtomicFile.h"
#include "Paths.h"
#include "StoreFile.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using platform::UserDefaults;
using testing_support::LogCapture;
using testing_support::readText;
using testing_support::TempDir;

namespace {

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    // The hook is static, so a test that sets it would otherwise affect every test after it.
    void TearDown() override { UserDefaults::setBeforeRenameHookForTesting(nullptr); }
    std::string file() const { return dir.path() + "/options.json"; }
    // Temporary files of saves to options.json in the folder.
    int leftovers() const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            n += platform::isAtomicWriteLeftover(entry.path().filename().string(), "options.json") ? 1 : 0;
        return n;
    }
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
    // Key order is first-write order: "sound" stays second although it was written again after
    // "m_coin" and "big".
    EXPECT_EQ(reloaded.keys(), (std::vector<std::string>{"isset_8", "sound", "m_coin", "big"}));
    EXPECT_EQ(leftovers(), 0) << "no temporary file stays after a save";
}

TEST_F(UserDefaultsTest, ReadsEveryStoredJsonTypeTheWayThePlatformStoreDoes) {
    // Writes one key of each JSON type by hand, bypassing the store's own writer.
    writeFile(file(), R"({"int": 12, "str": "34abc", "neg": "-5", "word": "x", "yes": true,
        "frac": 3.9, "huge": 1e300, "unsigned": 18446744073709551615, "list": [1], "null": null})");
    UserDefaults store(file());
    struct Case {
        const char* key;
        int64_t integer;
        std::optional<std::string> string;
    };
    // Strings read as integers by their leading number ("34abc" → 34, "x" → 0). true reads as 1
    // but is not a string. 3.9 truncates to 3. 1e300 and values above int64 clamp to INT64_MAX.
    // Numbers also read as strings in their formatted form. Arrays, null and absent keys give 0
    // and no string.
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
    // Each bad file is kept under a name of its own: a later one never replaces an earlier one.
    int n = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        // n is incremented before each case, so every bad file takes the next name. The loop at
        // the end checks that all earlier aside copies still hold their original text.
        const std::string aside = platform::corruptName(file(), ++n);
        EXPECT_EQ(aside, file() + (n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n)));
        writeFile(file(), text);
        LogCapture log;
        UserDefaults store(file());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_FALSE(fs::exists(file()));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("kept aside as " + aside), std::string::npos) << log.lines()[0];
        for (int earlier = 1; earlier <= n; ++earlier)
            EXPECT_EQ(readText(platform::corruptName(file(), earlier)), cases[earlier - 1]);

        // Once the bad file is out of the way, the store saves to the original path as usual.
        store.setInteger(3, "m_mode");
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(UserDefaults(file()).integerForKey("m_mode"), 3);
    }
}

TEST_F(UserDefaultsTest, AStoreThatIsNotOursToReplaceIsLeftAsItIsAndNeverSavedOver) {
    // Each case is the file options.json of a folder of its own.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* problem;
    };
    // The last case fills every aside name up to kMaxKeptAside with "old" files, so the damaged
    // file has nowhere to go.
    const Case cases[] = {
        {"another user's file", [](const std::string& p) { writeFile(p, R"({"m_coin": 900})"); fs::permissions(p, fs::perms::none); },
         "not readable (Permission denied)"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, "not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
        {"damaged, every name to keep it aside taken",
         [](const std::string& p) {
             for (int n = 1; n <= platform::kMaxKeptAside; ++n) writeFile(platform::corruptName(p, n), "old");
             writeFile(p, "{");
         },
         "not valid JSON and could not be kept aside"},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        // Each case gets its own numbered folder, so every path can be called options.json.
        const std::string folder = dir.path() + "/" + std::to_string(paths.size());
        fs::create_directory(folder);
        // Open permissions on the folders let the other user create temporary files and aside
        // copies there, so any refusal must come from the store itself.
        fs::permissions(folder, fs::perms::all);
        paths.push_back(folder + "/options.json");
        c.make(paths.back());
    }
    fs::permissions(dir.path(), fs::perms::all);
    std::vector<fs::file_status> before;
    // symlink_status compares the link itself rather than /dev/zero.
    for (const std::string& path : paths) before.push_back(fs::symlink_status(path));

    // As a user who may write in the folders but does not own the first file.
    EXPECT_EQ(testing_support::runAsAnotherUser([&] {
                  for (size_t i = 0; i < paths.size(); ++i) {
                      SCOPED_TRACE(cases[i].what);
                      LogCapture log;
                      UserDefaults store(paths[i]);
                      EXPECT_TRUE(store.keys().empty());
                      store.setInteger(5, "m_coin");
                      // The save fails, but the log still has only the single line written when
                      // the store was opened.
                      EXPECT_FALSE(store.synchronize());
                      ASSERT_EQ(log.lines().size(), 1u) << "one line, at the start";
                      EXPECT_NE(log.lines()[0].find(cases[i].problem), std::string::npos) << log.lines()[0];
                      EXPECT_NE(log.lines()[0].find("it is not saved over"), std::string::npos) << log.lines()[0];
                  }
              }),
              0);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const fs::file_status after = fs::symlink_status(paths[i]);
        EXPECT_EQ(after.type(), before[i].type());
        EXPECT_EQ(after.permissions(), before[i].permissions());
        // The last case is skipped because its first aside name was already taken by an "old" file
        // before the run.
        if (i + 1 < paths.size()) EXPECT_FALSE(fs::exists(platform::corruptName(paths[i], 1)));
    }
    EXPECT_EQ(readText(paths[0]), R"({"m_coin": 900})");
    EXPECT_EQ(readText(paths.back()), "{");
}

TEST_F(UserDefaultsTest, ASaveLargerThanTheLimitIsRefusedAndThePreviousFileKept) {
    // Well under the limit as written by hand; the indented save puts every number on a line of
    // its own and grows it more than threefold.
    std::string text = R"({"isset_8":"1","list":[)";
    while (text.size() < platform::kMaxStoreBytes * 2 / 5) text += "1,";
    text += "1]}";
    writeFile(file(), text);
    UserDefaults store(file());
    ASSERT_EQ(store.stringForKey("isset_8"), "1");
    LogCapture log;
    store.setInteger(7, "m_coin");
    // The limit is enforced when saving: the same file loaded without trouble above.
    EXPECT_FALSE(store.synchronize());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("would be larger than 1 MB); the previous file is kept"), std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(readText(file()), text);
    EXPECT_EQ(UserDefaults(file()).stringForKey("isset_8"), "1") << "the next start still reads it";
}

TEST_F(UserDefaultsTest, FailureBetweenWritingAndRenamingLeavesThePreviousFileWhole) {
    UserDefaults store(file());
    store.setInteger(100, "m_coin");
    ASSERT_TRUE(store.synchronize());
    const std::string before = readText(file());

    store.setInteger(250, "m_coin");
    store.setInteger(9, "m_stage");
    bool hookRan = false;
    // The hook gets the temporary path before the rename. Returning false makes synchronize fail
    // as if the process stopped at that moment.
    UserDefaults::setBeforeRenameHookForTesting([&](const std::string& tmp) {
        hookRan = true;
        // The new contents are complete on disk under the temporary name...
        EXPECT_EQ(UserDefaults(tmp).integerForKey("m_coin"), 250);
        return false;  // ...and the power goes out here.
    });
    EXPECT_FALSE(store.synchronize());
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(readText(file()), before);
    EXPECT_EQ(UserDefaults(file()).integerForKey("m_coin"), 100);
    EXPECT_FALSE(UserDefaults(file()).hasKey("m_stage"));

    // The next save still writes the changes, through a temporary file of its own; the one the
    // crash left is never taken for the save, and the next start removes it.
    UserDefaults::setBeforeRenameHookForTesting(nullptr);
    ASSERT_TRUE(store.synchronize());
    UserDefaults after(file());
    EXPECT_EQ(after.integerForKey("m_coin"), 250);
    EXPECT_EQ(after.integerForKey("m_stage"), 9);
    // The single leftover is the temporary file from the failed save, since the successful save
    // left none. removeAtomicWriteLeftovers returns how many it removed.
    EXPECT_EQ(leftovers(), 1);
    EXPECT_EQ(platform::removeAtomicWriteLeftovers(dir.path(), {"options.json"}), 1);
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(UserDefaults(file()).integerForKey("m_coin"), 250);
}

TEST_F(UserDefaultsTest, EverySaveWritesThroughATemporaryFileOfItsOwn) {
    UserDefaults store(file());
    std::vector<std::string> names;
    // Returning true lets each rename go ahead while recording the temporary name used.
    UserDefaults::setBeforeRenameHookForTesting([&](const std::string& tmp) {
        names.push_back(fs::path(tmp).filename().string());
        return true;
    });
    for (int i = 0; i < 3; ++i) {
        store.setInteger(i, "m_coin");
        ASSERT_TRUE(store.synchronize());
    }
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) EXPECT_TRUE(platform::isAtomicWriteLeftover(name, "options.json")) << name;
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    // The renamed file must still be readable by its owner.
    EXPECT_EQ((fs::status(file()).permissions() & fs::perms::owner_read), fs::perms::owner_read);
}

TEST_F(UserDefaultsTest, OnlyTemporaryFilesOfOurOwnSavesAreLeftovers) {
    // A name is a leftover if it is a listed store name followed by ".tmp" alone or ".tmp." and
    // six letters or digits. That gives exactly three here. Five or seven characters, a hyphen, or
    // a store not in the list do not match.
    const std::pair<const char*, bool> cases[] = {
        {"options.json.tmp", true},         // the fixed name older versions used
        {"options.json.tmp.a1B2c3", true},  // a unique name
        {"leaderboard.json.tmp.ZZZZZZ", true},
        {"options.json", false},
        {"options.json.corrupt", false},
        {"options.json.tmp.a1B2c", false},    // not our pattern
        {"options.json.tmp.a1B2c3d", false},  // not our pattern
        {"options.json.tmp.a1-2c3", false},
        {"starwick.db.tmp.a1B2c3", false},  // not a store of ours
    };
    for (const auto& [name, leftover] : cases) writeFile(dir.path() + "/" + name, "{}");
    // "folder" has six letters and fits the pattern, yet the count of 3 shows that a directory is
    // never removed.
    fs::create_directory(dir.path() + "/options.json.tmp.folder");
    EXPECT_EQ(platform::removeAtomicWriteLeftovers(dir.path(), {"options.json", "leaderboard.json"}), 3);
    for (const auto& [name, leftover] : cases) EXPECT_EQ(fs::exists(dir.path() + "/" + name), !leftover) << name;
}

TEST_F(UserDefaultsTest, DeeplyNestedOrHugeFilesAreKeptAsideAndTheStoreStartsEmpty) {
    // The outer object is the first level, so nested(64) is 65 levels and is refused, while
    // nested(63) is 64 levels and is accepted.
    auto nested = [](int depth) {
        return R"({"isset_8":"1","deep":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    std::string manyKeys = "{";
    // Each key adds about a dozen bytes, so a million of them put the raw file well over the size
    // limit before any parsing depth matters.
    for (int i = 0; i < 1000000; ++i) manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    manyKeys += "}";
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"65 levels", nested(64), "nested deeper than 64 levels"},  // the object itself is the first
        {"100,000 levels", nested(100000), "nested deeper than 64 levels"},
        {"a million keys", manyKeys, "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case checks only the first aside name, so the previous case's copy is removed
        // first.
        fs::remove(file() + ".corrupt");
        writeFile(file(), c.text);
        LogCapture log;
        UserDefaults store(file());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_TRUE(fs::exists(file() + ".corrupt"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.problem), std::string::npos) << log.lines()[0];
    }

    // 64 levels are still a store: kept, saved and read back whole.
    writeFile(file(), nested(63));
    UserDefaults store(file());
    EXPECT_EQ(store.stringForKey("isset_8"), "1");
    store.setInteger(1, "sound");
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(file()).keys(), (std::vector<std::string>{"isset_8", "deep", "sound"}));
    // The bound is 64 × 64 × 4 = 16384 bytes.
    EXPECT_LT(fs::file_size(file()), 64u * 64u * 4u) << "the indented save stays small";
}

TEST_F(UserDefaultsTest, ManyKeysUnderTheSizeLimitLoadAndAreFoundDirectly) {
    // 50,000 keys (the saved, indented file stays under the limit too): a look-up that walked
    // the keys, or a load that checked each new key against all before it, would crawl here.
    const int count = 50000;
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i % 10);
    // After the repeat, "k5" stays at index 5 and reads −1, while the key count stays at 50,000.
    text += R"(,"k5":-1})";  // a repeated key keeps its first place and takes the last value
    ASSERT_LT(text.size(), platform::kMaxStoreBytes);
    writeFile(file(), text);
    UserDefaults store(file());
    ASSERT_EQ(store.keys().size(), static_cast<size_t>(count));
    EXPECT_EQ(store.keys()[5], "k5");
    EXPECT_EQ(store.integerForKey("k5"), -1);
    for (int i = 0; i < count; i += 7) ASSERT_EQ(store.integerForKey("k" + std::to_string(i)), i == 5 ? -1 : i % 10);
    // Only multiples of 7 are overwritten with −i. 49999 is not a multiple of 7, so "k49999" keeps
    // 49999 % 10 = 9, while "k7" becomes −7.
    for (int i = 0; i < count; i += 7) store.setInteger(-i, "k" + std::to_string(i));
    ASSERT_TRUE(store.synchronize());
    UserDefaults reloaded(file());
    EXPECT_EQ(reloaded.integerForKey("k49999"), 9);
    EXPECT_EQ(reloaded.integerForKey("k7"), -7);
}

TEST_F(UserDefaultsTest, AFailedSaveIsLoggedOnceAndSaysWhetherAnEarlierSaveIsKept) {
    writeFile(dir.path() + "/plain", "x");
    // "plain" is a regular file, so the folder the store needs cannot be created.
    UserDefaults store(dir.path() + "/plain/options.json");  // a folder that cannot be made
    LogCapture log;
    store.setInteger(1, "m_coin");
    EXPECT_FALSE(store.synchronize());
    // The retry has unchanged contents, so no second line is logged.
    EXPECT_FALSE(store.synchronize());  // the save at exit tries the same contents again
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("could not save"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("there is no earlier save to keep"), std::string::npos) << log.lines()[0];
    store.setInteger(2, "m_coin");
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(log.lines().size(), 2u) << "new contents that fail are told again";
}

TEST_F(UserDefaultsTest, StandardStoreIsOptionsJsonInTheDataFolder) {
    platform::setDataDir(dir.path());
    // Resetting drops the cached standard store so that it is rebuilt from the new data folder. It
    // is reset again at the end so later tests do not share it.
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
    // The parent reads what the child's exit-time save wrote into the shared test folder.
    EXPECT_EQ(UserDefaults(file()).integerForKey("score_1"), 3);
}

}  // namespace
