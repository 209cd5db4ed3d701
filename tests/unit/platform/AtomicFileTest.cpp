#include "AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "TestSupport.h"

namespace {
std::atomic<int> g_umaskCalls{0};
}  // namespace

// Every umask call of this test program (the platform layer is linked in statically) is counted
// on its way to the kernel.
extern "C" mode_t umask(mode_t mask) noexcept {
    ++g_umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

TEST(AtomicFile, ASaveLeavesTheProcessUmaskAloneAndTheKernelAppliesIt) {
    // The umask is process-wide: a save that set it, even for a moment, would leave a file
    // another thread creates in that moment without a mask.
    testing_support::TempDir dir;
    const mode_t previous = ::umask(027);
    g_umaskCalls = 0;
    std::string why;
    const bool saved = platform::writeFileAtomically(dir.path() + "/options.json", "{}\n", &why);
    EXPECT_EQ(g_umaskCalls, 0);
    ::umask(previous);
    ASSERT_TRUE(saved) << why;
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(dir.path() + "/options.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
