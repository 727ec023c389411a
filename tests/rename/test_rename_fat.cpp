// Renames on a FAT file system, which takes only the names Windows takes and
// does not tell letter case apart: a FAT image mounted through a loop device
// (as root, in a mount namespace of the test's own), skipped with the reason
// where that cannot be had. Windows runs the same through its own tests.

#include "RenameFixtures.h"

#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "platform/Rename.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace TaggerModule;
using namespace RenameTest;

namespace {

#ifndef _WIN32

bool KernelHas(const std::string& type)
{
    std::ifstream in("/proc/filesystems");
    for (std::string line; std::getline(in, line);)
        if (line.size() >= type.size() && line.compare(line.size() - type.size(), type.size(), type) == 0 &&
            (line.size() == type.size() || line[line.size() - type.size() - 1] == '\t'))
            return true;
    return false;
}

// A FAT image mounted at mnt; empty when it is, else why not.
std::string MountFat(const std::string& image, const std::string& mnt)
{
    if (::geteuid() != 0)
        return "mounting a FAT image needs root";
    if (!KernelHas("vfat"))
        return "this kernel has no vfat (see /proc/filesystems)";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (std::system(("mkfs.vfat -C '" + image + "' 8192 >/dev/null 2>&1").c_str()) != 0)
        return "mkfs.vfat (dosfstools) cannot make an image";
    std::filesystem::create_directory(mnt);
    if (std::system(("mount -o loop,utf8 '" + image + "' '" + mnt + "' 2>/dev/null").c_str()) != 0)
        return "no loop device could be mounted here";
    return {};
}

TEST(RenameOnFat, LetterCaseAloneAndWindowsNames)
{
    TestSupport::TempDir tmp;
    const std::string mnt = tmp / "fat";
    if (const std::string why = MountFat(tmp / "fat.img", mnt); !why.empty())
        GTEST_SKIP() << why;
    int seed = 0;
    TestSupport::WriteAll(mnt + "/queen.mp3", Mp3Bytes(Song{"x", "Queen", "", 0}, ++seed));
    TestSupport::WriteAll(mnt + "/what.mp3", Mp3Bytes(Song{"x", "Why?: <Not>", "", 0}, ++seed));
    TestSupport::WriteAll(mnt + "/con.mp3", Mp3Bytes(Song{"x", "con", "", 0}, ++seed));
    const Tree before = Snapshot(mnt);

    Platform::DirectoryHandle directory;
    Platform::Error error = Platform::Error::None;
    ASSERT_TRUE(directory.Open(mnt, error));
    EXPECT_EQ(Platform::NameRulesOf(directory), Platform::NameRules::Windows);

    RenameSettings settings;
    settings.directory = mnt;
    settings.format = u"%Title%";
    RenameRun run(settings);
    Keeper told;
    ASSERT_TRUE(run.Run(told));
    for (const Told& t : told.files)
        EXPECT_EQ(t.result, RenameResult::Renamed) << t.path << ": " << Platform::Describe(t.error);
    // The names exactly as the folder lists them.
    EXPECT_EQ(FilesOfTree(Snapshot(mnt)), (std::set<std::string>{"Queen.mp3", "Why__ _Not_.mp3", "con_.mp3"}));

    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_TRUE(AllRestored(undo));
    EXPECT_EQ(Snapshot(mnt), before);
}

#endif

}  // namespace
