/*
 * Tests readRegularFile, which fills its output only when the path is a regular file within the
 * byte cap, and otherwise reports a FileRead status. A table covers a fifo, a folder, a link to
 * /dev/zero, a followed and an unfollowed link, a missing path and an oversized file. A second
 * test runs as another user to check that permission denial is reported as NoAccess, with a
 * message from describeFileRead.
 */
#include "RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"

namespace fs = std::filesystem;
using platform::FileRead;
using platform::readRegularFile;
using testing_support::TempDir;

namespace {

TEST(RegularFile, OnlyARegularFileWithinTheCapIsRead) {
    TempDir dir;
    const std::string d = dir.path();
    std::ofstream(d + "/ten") << "0123456789";
    std::ofstream(d + "/eleven") << "0123456789A";
    ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);  // would block an open without a writer
    fs::create_directory(d + "/folder");
    fs::create_symlink("/dev/zero", d + "/zero");  // endless if read
    // This link points at the ten-byte file, so following it reads that file, while noFollow
    // rejects it.
    fs::create_symlink(d + "/ten", d + "/link");
    struct Case {
        std::string name;
        bool noFollow;
        FileRead expected;
    };
    // The cap is 10 in every call, so the ten-byte file is read and the eleven-byte one is
    // TooLarge. "ten/below" counts as Missing even though ten exists.
    const Case cases[] = {
        {"ten", false, FileRead::Ok},         {"link", false, FileRead::Ok},
        {"link", true, FileRead::NotRegular}, {"eleven", false, FileRead::TooLarge},
        {"fifo", false, FileRead::NotRegular}, {"zero", false, FileRead::NotRegular},
        {"folder", false, FileRead::NotRegular}, {"absent", false, FileRead::Missing},
        {"ten/below", false, FileRead::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.noFollow ? " (no follow)" : ""));
        std::string text = "untouched";
        EXPECT_EQ(readRegularFile(d + "/" + c.name, 10, &text, c.noFollow), c.expected);
        // On any failure, the output string is left as it was.
        EXPECT_EQ(text, c.expected == FileRead::Ok ? "0123456789" : "untouched");
    }
    std::vector<uint8_t> bytes;
    // The byte-vector overload reads the same file.
    EXPECT_EQ(readRegularFile(d + "/ten", 10, &bytes), FileRead::Ok);
    EXPECT_EQ(bytes.size(), 10u);
}

TEST(RegularFile, AFileThatCannotBeOpenedIsNotTakenForMissingOrDamaged) {
    TempDir dir;
    const std::string path = dir.path() + "/locked";
    std::ofstream(path) << "{}";
    // The file has no permissions and the folder is open, so only the open itself fails.
    fs::permissions(path, fs::perms::none);
    fs::permissions(dir.path(), fs::perms::all);
    EXPECT_EQ(testing_support::runAsAnotherUser([&] {
                  int err = 0;
                  std::string text;
                  EXPECT_EQ(readRegularFile(path, 10, &text, false, &err), FileRead::NoAccess);
                  // The message carries the system text for the saved errno.
                  EXPECT_EQ(platform::describeFileRead(FileRead::NoAccess, 10, err),
                            "cannot be opened (Permission denied)");
              }),
              0);
}

}  // namespace
