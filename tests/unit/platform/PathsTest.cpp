/*
 * Tests the data-folder lock. lockDataDir is expected to hold an exclusive flock on the folder,
 * which is checked from outside by opening the folder anew and trying a non-blocking lock.
 * setFlockForTesting swaps in a failing flock, and the fixture clears that hook and restores the
 * previous data folder after each test.
 */
#include "Paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TestSupport.h"

namespace {

using platform::DataDirLock;
using testing_support::TempDir;

class DataDirLockTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = platform::dataDir(); }
    void TearDown() override {
        platform::setFlockForTesting(nullptr);
        platform::setDataDir(previous_);
    }
    // Whether another copy of the game, opening the folder afresh, would find it locked.
    static bool lockedForOthers(const std::string& dir) {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // flock locks belong to an open file description, so a fresh descriptor conflicts with the
        // held lock even in this process. Only EWOULDBLOCK counts as locked.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return locked;
    }
    std::string previous_;
};

TEST_F(DataDirLockTest, EveryDataFolderIsLockedInItsOwnRight) {
    TempDir first, second;
    // first is visited again to show that switching back locks it once more.
    for (const TempDir* dir : {&first, &second, &first}) {
        platform::setDataDir(dir->path());
        EXPECT_EQ(platform::lockDataDir(), DataDirLock::Held);
        EXPECT_TRUE(lockedForOthers(dir->path())) << dir->path();
    }
}

TEST_F(DataDirLockTest, AFolderThatTakesNoLockIsToldApartFromOneInUse) {
    TempDir dir;
    platform::setDataDir(dir.path());
    platform::setFlockForTesting([](int, int) {
        // The failing hook yields NotLockable, and the reason is the strerror text of ENOLCK.
        errno = ENOLCK;  // a network file system without a lock service
        return -1;
    });
    std::string why;
    EXPECT_EQ(platform::lockDataDir(&why), DataDirLock::NotLockable);
    EXPECT_EQ(why, std::strerror(ENOLCK));
    platform::setFlockForTesting(nullptr);
    // A later call tries again and takes the lock.
    EXPECT_EQ(platform::lockDataDir(), DataDirLock::Held) << "a failed lock is not remembered as held";
    EXPECT_TRUE(lockedForOthers(dir.path()));
}

}  // namespace
