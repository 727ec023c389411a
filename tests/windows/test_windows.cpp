// What only Windows has, through the Win32 backend: share modes, reserved
// device names, 100 ns file times, drive-letter paths in the journal, names
// outside the ANSI code page on the command line and in the output, and the
// profile's folders for the journal and the settings.

#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/File.h"
#include "platform/FileTimes.h"
#include "platform/JournalStore.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/Utf.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;

std::wstring Wide(const std::string& utf8)
{
    const std::u16string text = Platform::DecodeUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

// Files by UTF-8 name through the wide calls: std::filesystem with a narrow
// string would go through the ANSI code page.
void WriteFile(const std::string& path, const std::string& bytes)
{
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(h);
}

std::string ReadFile(const std::string& path)
{
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<cannot open " + path + ">";
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    ::CloseHandle(h);
    return bytes;
}

std::string Trailer(const std::string& bytes)
{
    return bytes.size() >= 128 ? bytes.substr(bytes.size() - 128) : std::string();
}

// A test directory by its absolute Windows path, with a drive letter.
std::string WindowsPath(const TempDir& dir)
{
    const std::string path = dir.Path().string();
    EXPECT_TRUE(Platform::IsAbsolutePath(path)) << path;
    return path;
}

// Another program holding the file: a handle opened with share mode 0.
TEST(WindowsFile, HeldByAnotherHandleIsLockedAndUnchanged)
{
    TempDir dir;
    const std::string path = Platform::JoinPath(WindowsPath(dir), "held.mp3");
    WriteFile(path, Audio(500));
    const HANDLE holder = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Platform::Error error = Platform::Error::None;
    EXPECT_EQ(Platform::NativeFileSystem().Open(path, Platform::Access::ReadWrite, error), nullptr);
    EXPECT_EQ(error, Platform::Error::Locked);
    const auto r = RunCliInProcess({"write", path, "--title", "x"});
    ::CloseHandle(holder);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("locked by another program"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(path), Audio(500));
}

// A name Windows reserves for a device (nul, con, ...) is a file like any
// other in a listing, as a copy from Linux or a share can hold one; the walk
// tags it rather than writing into the device. (Only nul here: Wine takes
// con.mp3 for the console even behind \\?\, unlike Windows.)
TEST(WindowsFile, ReservedDeviceNamesAreFilesInADirectory)
{
    TempDir dir;
    const std::string root = WindowsPath(dir);
    for (const char* name : {"nul.mp3", "Artist - Title.mp3"})
        WriteFile("\\\\?\\" + Platform::JoinPath(root, name), Audio(300));
    const auto r = RunCliInProcess({"batch", root, "--format", "%Title%"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* name : {"nul.mp3", "Artist - Title.mp3"}) {
        const std::string bytes = ReadFile("\\\\?\\" + Platform::JoinPath(root, name));
        ASSERT_EQ(bytes.size(), 300u + 128u) << name;
        EXPECT_EQ(Trailer(bytes).substr(0, 3), "TAG") << name;
    }
    // Opening the bare device name is refused, never read or written.
    Platform::Error error = Platform::Error::None;
    EXPECT_EQ(Platform::NativeFileSystem().Open("\\\\.\\nul", Platform::Access::ReadWrite, error), nullptr);
    EXPECT_EQ(error, Platform::Error::NotRegularFile);
    // std::filesystem, which the temporary directory is removed with, sees the device.
    EXPECT_TRUE(::DeleteFileW(Wide("\\\\?\\" + Platform::JoinPath(root, "nul.mp3")).c_str()));
}

struct TimeCase {
    const char* name;
    std::int64_t nanoseconds;
    std::int64_t kept;
};

class WindowsFileTimes : public ::testing::TestWithParam<TimeCase> {};

// NTFS keeps 100 ns ticks: what lies below them is dropped, never rounded up.
TEST_P(WindowsFileTimes, KeptToTheHundredNanoseconds)
{
    TempDir dir;
    const std::string path = Platform::JoinPath(WindowsPath(dir), "t.mp3");
    WriteFile(path, Audio(10));
    Platform::Error error = Platform::Error::None;
    const Platform::FileTime set{1'500'000'000, GetParam().nanoseconds};
    ASSERT_TRUE(Platform::SetModificationTime(path, set, error)) << Platform::Describe(error);
    Platform::FileTime got;
    ASSERT_TRUE(Platform::GetModificationTime(path, got, error)) << Platform::Describe(error);
    EXPECT_EQ(got.seconds, set.seconds);
    EXPECT_EQ(got.nanoseconds, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Ticks, WindowsFileTimes,
                         ::testing::Values(TimeCase{"Whole", 0, 0}, TimeCase{"OnATick", 123'456'700, 123'456'700},
                                           TimeCase{"BetweenTicks", 123'456'789, 123'456'700},
                                           TimeCase{"LastTick", 999'999'999, 999'999'900}),
                         [](const auto& info) { return info.param.name; });

// Names outside the ANSI code page, in a directory named by its drive letter:
// a batch run writes them and undo restores every one from the journal.
TEST(WindowsPaths, BatchAndUndoWithNamesOutsideTheAnsiCodePage)
{
    TempDir dir;
    const std::string root = Platform::JoinPath(WindowsPath(dir), "\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC");
    ASSERT_TRUE(::CreateDirectoryW(Wide(root).c_str(), nullptr));
    const std::vector<std::string> names = {"\xCE\x91\xCF\x81\xCF\x84 - \xCE\xA4\xCE\xAF\xCF\x84\xCE\xBB\xCE\xBF\xCF\x82.mp3",
                                            "\xE5\xA4\x9C - \xE6\x9C\x88.mp3", "Plain - Name.mp3"};
    for (const std::string& name : names)
        WriteFile(Platform::JoinPath(root, name), Audio(400));

    const auto batch = RunCliInProcess({"batch", root});
    EXPECT_EQ(batch.exitCode, 0) << batch.out << batch.err;
    for (const std::string& name : names) {
        EXPECT_EQ(ReadFile(Platform::JoinPath(root, name)).size(), 400u + 128u) << name;
        // The log line names the file with the system's separator.
        EXPECT_NE(batch.out.find(Platform::JoinPath(root, name) + " - Success"), std::string::npos) << batch.out;
    }

    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_NE(undo.out.find("Restored 3 of 3 files."), std::string::npos) << undo.out << undo.err;
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(Platform::JoinPath(root, name)), Audio(400)) << name;
}

// A path typed with a trailing space or dot names the file Windows' own
// programs would open; the \\?\ form is taken as it stands.
struct TypedArgumentCase {
    const char* name;
    std::string suffix;  // after the file's path on the command line
    bool longForm;
    bool written;
};

class WindowsTypedPath : public ::testing::TestWithParam<TypedArgumentCase> {};

TEST_P(WindowsTypedPath, ArgumentIsReadAsWindowsReadsIt)
{
    const TypedArgumentCase& row = GetParam();
    TempDir dir;
    const std::string path = Platform::JoinPath(WindowsPath(dir), "song.mp3");
    WriteFile(path, Audio(256));
    const std::string typed = (row.longForm ? "\\\\?\\" : "") + path + row.suffix;
    const auto write = RunCliInProcess({"write", typed, "--title", "T"});
    if (row.written) {
        EXPECT_EQ(write.exitCode, 0) << write.out << write.err;
        EXPECT_EQ(ReadFile(path).size(), 256u + 128u);
        const auto read = RunCliInProcess({"read", typed});
        EXPECT_NE(read.out.find("Title:   T"), std::string::npos) << read.out << read.err;
    } else {
        EXPECT_EQ(write.exitCode, 1) << write.out;
        EXPECT_NE(write.err.find("no such file"), std::string::npos) << write.err;
        EXPECT_EQ(ReadFile(path), Audio(256));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowsTypedPath,
    ::testing::Values(TypedArgumentCase{"AsItIs", "", false, true},
                      TypedArgumentCase{"TrailingSpace", " ", false, true},
                      TypedArgumentCase{"TrailingDots", "..", false, true},
                      TypedArgumentCase{"TrailingDotAndSpaces", ".  ", false, true},
                      TypedArgumentCase{"LongFormAsItIs", "", true, true},
                      TypedArgumentCase{"LongFormTrailingSpaceIsAnotherName", " ", true, false}),
    [](const auto& info) { return info.param.name; });

// A directory typed with a trailing space is walked, and a name in a listing
// that ends in a dot or a space (made through \\?\, as a copy from Linux or
// a share can hold one) is tagged as itself, not as its shortened twin.
TEST(WindowsTypedPath, DirectoryArgumentTrimmedListedNamesLiteral)
{
    TempDir dir;
    const std::string root = Platform::JoinPath(WindowsPath(dir), "Music");
    ASSERT_TRUE(::CreateDirectoryW(Wide(root).c_str(), nullptr));
    const std::string dotted = Platform::JoinPath(root, "Artist - Title.mp3.");
    const std::string spaced = Platform::JoinPath(root, "Other - Name.mp3 ");
    WriteFile("\\\\?\\" + dotted, Audio(300));
    WriteFile("\\\\?\\" + spaced, Audio(310));
    WriteFile(Platform::JoinPath(root, "Artist - Title.mp3"), Audio(320));
    const auto batch = RunCliInProcess({"batch", root + " ", "--all-files", "--format", "%Artist% - %Title%"});
    EXPECT_EQ(batch.exitCode, 0) << batch.out << batch.err;
    EXPECT_EQ(ReadFile("\\\\?\\" + dotted).size(), 300u + 128u);
    EXPECT_EQ(ReadFile("\\\\?\\" + spaced).size(), 310u + 128u);
    EXPECT_EQ(ReadFile(Platform::JoinPath(root, "Artist - Title.mp3")).size(), 320u + 128u);
    EXPECT_NE(batch.out.find(dotted + " - Success"), std::string::npos) << batch.out;
    EXPECT_NE(batch.out.find(spaced + " - Success"), std::string::npos) << batch.out;
}

// A relative path is kept in the journal joined to the working directory by
// its drive letter, so that undo from elsewhere finds the file.
TEST(WindowsPaths, RelativeWriteIsUndoneFromAnotherDirectory)
{
    TempDir dir;
    const std::string root = WindowsPath(dir);
    WriteFile(Platform::JoinPath(root, "song.mp3"), Audio(256));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const auto write = RunCliInProcess({"write", "song.mp3", "--title", "T"});
    std::filesystem::current_path(before);
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_EQ(ReadFile(Platform::JoinPath(root, "song.mp3")), Audio(256));
}

// The executable reads its arguments from the wide command line and writes
// UTF-8: the name and the title come back byte for byte.
TEST(WindowsExecutable, WideArgumentsAndUtf8Output)
{
    TempDir dir;
    const std::string path = Platform::JoinPath(WindowsPath(dir), "\xE6\x9B\xB2 \xCE\xB1.mp3");
    WriteFile(path, Audio(300));
    const std::string title = "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1";  // Greek: code page 1253
    const auto write = TestSupport::RunCliExecutable({"write", path, "--title", title},
                                                     {"VARNELLO_CODEPAGE=1253", "VARNELLO_JOURNAL=off"});
    ASSERT_EQ(write.exitCode, 0) << write.out << write.err;
    const auto read = TestSupport::RunCliExecutable({"read", path}, {"VARNELLO_CODEPAGE=1253"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.out.find(path + "\n"), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("Title:   " + title + "\n"), std::string::npos) << read.out;
}

// The journal and the settings live in the profile's folders, which the test
// program has pointed at its private directory.
TEST(WindowsProfile, JournalUnderLocalAppDataAndSettingsUnderAppData)
{
    const char* local = std::getenv("LOCALAPPDATA");
    const char* roaming = std::getenv("APPDATA");
    ASSERT_NE(local, nullptr);
    ASSERT_NE(roaming, nullptr);
    EXPECT_EQ(Platform::DefaultJournalDirectory(), std::string(local) + "\\Varnello\\journal");

    const auto settings = Platform::OpenUserSettings();
    std::string message;
    ASSERT_TRUE(settings->Save("Varnello", "Test", "key", "\xCE\xB1 value", &message)) << message;
    ASSERT_TRUE(settings->Save("Varnello", "Test", "key", "replaced", &message)) << message;
    const std::string file = std::string(roaming) + "\\Varnello\\settings.ini";
    EXPECT_NE(ReadFile(file).find("key=replaced"), std::string::npos) << ReadFile(file);
    // The replace leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(file + ".new"));
    EXPECT_EQ(Platform::OpenSettingsFile(file)->List("Varnello", "Test"),
              (Platform::SettingsStore::Entries{{"key", "replaced"}}));
}

TEST(WindowsCodePage, DefaultIsTheAnsiCodePageWhereSupported)
{
    const int ansi = static_cast<int>(::GetACP());
    EXPECT_EQ(Platform::SystemCodePageNumber(), Platform::CodePage::Find(ansi) ? ansi : 1252);
}

// The identity of a directory is the same however its path is spelt, so that
// the walk enters it once.
TEST(WindowsDirectory, IdentityIndependentOfTheSpelling)
{
    TempDir dir;
    const std::string root = WindowsPath(dir);
    ASSERT_TRUE(::CreateDirectoryW(Wide(root + "\\Sub").c_str(), nullptr));
    Platform::DirectoryHandle a;
    Platform::DirectoryHandle b;
    Platform::Error error = Platform::Error::None;
    ASSERT_TRUE(a.Open(root + "\\Sub", error)) << Platform::Describe(error);
    ASSERT_TRUE(b.Open(root + "/sub/../Sub/.", error)) << Platform::Describe(error);
    EXPECT_EQ(a.Id(), b.Id());
    Platform::DirectoryHandle parent;
    ASSERT_TRUE(parent.Open(root, error));
    EXPECT_FALSE(parent.Id() == a.Id());
    Platform::DirectoryHandle child;
    ASSERT_TRUE(child.OpenAt(parent, "Sub", error)) << Platform::Describe(error);
    EXPECT_EQ(child.Id(), a.Id());
    Platform::DirectoryHandle up;
    EXPECT_TRUE(up.OpenParentOf(child, parent.Id(), error)) << Platform::Describe(error);
}

}  // namespace
