// A batch on a full file system (a small tmpfs in a private mount namespace):
// an append that needs a new page fails with "no space left on device" and
// leaves the file as it was, also when part of the trailer still fitted into
// the file's last page; an append that fits and an overwrite in place succeed.

#include "Batch.h"
#include "Process.h"
#include "Tree.h"

#include "support/Fixtures.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

using namespace Reliability;

namespace {

constexpr std::size_t Page = 4096;

struct FullDiskCase {
    const char* name;
    std::size_t size;  // audio bytes
    bool hasTag;
    bool tagged;       // what the batch must achieve
};

const std::vector<FullDiskCase> Cases = {
    {"Aligned - needs a page.mp3", 2 * Page, false, false},
    {"Crossing - half fits.mp3", 2 * Page - 64, false, false},
    {"Roomy - fits.mp3", 2 * Page - 200, false, true},
    {"Tagged - in place.mp3", 2 * Page - 128, true, true},
};

std::string OldTrailer()
{
    std::string t(TaggerModule::Trailer::Size, 'o');
    t.replace(0, 3, "TAG");
    return t;
}

}  // namespace

TEST(DiskFull, AppendsThatNeedSpaceFailAndChangeNothing)
{
    // The mount lives in this process's own namespace and goes with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "needs a private mount namespace (run as root, as CI does)";
    TestSupport::TempDir tmp, home;
    const std::string mnt = tmp / "small";
    ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
    ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k"), 0) << std::strerror(errno);
    const std::string root = mnt + "/music";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    for (const auto& c : Cases)
        TestSupport::WriteAll(root + "/" + c.name, TestSupport::Audio(c.size) + (c.hasTag ? OldTrailer() : ""));
    ASSERT_TRUE(TestSupport::FillUp(mnt + "/filler"));
    const Snapshot before = TakeSnapshot(root);

    Launch launch;
    launch.args = BatchArgs(root, {});
    launch.home = home.Path().string();
    launch.outPath = tmp / "out";
    launch.errPath = tmp / "err";
    const Finished f = Reliability::Run(launch);
    const std::string out = TestSupport::ReadAll(launch.outPath);
    const std::string err = TestSupport::ReadAll(launch.errPath);
    SCOPED_TRACE("stdout:\n" + out + "\nstderr:\n" + err);
    EXPECT_EQ(f.exitCode, 1);
    const Snapshot after = TakeSnapshot(root);

    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        const EntryState& was = before.at(c.name);
        const EntryState& now = after.at(c.name);
        EXPECT_NE(out.find(ExpectedLine(root, c.name, c.tagged)), std::string::npos);
        if (c.tagged) {
            EXPECT_TRUE(IsTaggedVersionOf(was, now, ExpectedTrailer(c.name, {})));
        } else {
            EXPECT_TRUE(now == was) << "a write that found no space changed the file";
            EXPECT_NE(err.find(root + "/" + c.name + ": no space left on device"), std::string::npos);
        }
    }
    ::umount2(mnt.c_str(), MNT_DETACH);
}
