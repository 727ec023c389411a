/*
 * Runs StartTagging over a folder of three audio files, once with writes in place and once with
 * writes aside, and checks that the log, the yields and the journal order agree while the working
 * thread differs. A file system wrapped round the native one notes opens and writes, an observer
 * asks it whether a file was already written, and a sink keeps what the front end is told. The
 * observer and the opened files hold references to the file system, so it has to outlive both. Its
 * records are filled under a mutex, but the test reads the list of opens without one, after
 * StartTagging has returned.
 */
#include "batch/TagAllFiles.h"

#include "platform/Directory.h"
#include "platform/File.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TaggerModule;
using TestSupport::ReadAll;
namespace fs = std::filesystem;

// A tagged file ends up 128 bytes longer, 1128 in all.
constexpr std::size_t AudioSize = 1000;
// Listed in the order the walk is expected to take; the checks below compare by index.
const std::vector<std::string> FileNames = {"A - 1.mp3", "B - 2.mp3", "C - 3.mp3"};
// The middle name, so that a quick file comes both before and after the slow one.
const std::string SlowName = "B - 2.mp3";

// The system's files; each open is noted with its thread, each file written
// to, and the open of SlowName takes a while, as on a busy disk.
class NotingFileSystem final : public Platform::FileSystem {
public:
    // Noted before the native open is tried, so a failed open would count too.
    struct Opening {
        std::string name;
        std::thread::id thread;
    };

    // Not noted: the run is expected to open its files through OpenAt, and an open by path would
    // leave the count of opens short.
    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access,
                                         Platform::Error& error) override
    {
        return Platform::NativeFileSystem().Open(path, access, error);
    }
    std::unique_ptr<Platform::File> OpenAt(const Platform::DirectoryHandle& directory, const std::string& name,
                                           Platform::Access access, Platform::Error& error) override
    {
        {
            // The lock ends with this block, before the sleep, so the slow open does not hold up
            // Written or a write on another thread.
            const std::lock_guard lock(mutex_);
            opens.push_back({name, std::this_thread::get_id()});
        }
        // Six slices are meant to outlast the wait for a quick file, so that a run with writes
        // aside has to report "while writing" at least once here.
        if (name == SlowName)
            std::this_thread::sleep_for(WaitSlice * 6);
        std::unique_ptr<Platform::File> file = Platform::NativeFileSystem().OpenAt(directory, name, access, error);
        // A null file stays null, so the caller sees the failure along with the error the native
        // call was given.
        return file ? std::make_unique<NotingFile>(*this, name, std::move(file)) : nullptr;
    }

    // Matches the bare file name, as OpenAt received it, not a full path. It may be asked from the
    // writing thread, hence the lock.
    bool Written(const std::string& name)
    {
        const std::lock_guard lock(mutex_);
        return std::find(written_.begin(), written_.end(), name) != written_.end();
    }

    std::vector<Opening> opens;

private:
    // Being nested, it can reach the private mutex and list of the file system that made it.
    class NotingFile final : public Platform::File {
    public:
        NotingFile(NotingFileSystem& files, std::string name, std::unique_ptr<Platform::File> file)
            : files_(files), name_(std::move(name)), file_(std::move(file))
        {
        }
        std::uint64_t Size() const override { return file_->Size(); }
        std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
        {
            return file_->ReadAt(position, buffer);
        }
        std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
        {
            {
                // Noted before the bytes go down, so even a write that fails marks the file as
                // touched. Repeated names do no harm, as Written only looks for one.
                const std::lock_guard lock(files_.mutex_);
                files_.written_.push_back(name_);
            }
            return file_->WriteAt(position, data);
        }
        // Not noted, so "untouched" in this test means that no WriteAt has come yet.
        bool Truncate(std::uint64_t size) override { return file_->Truncate(size); }
        Platform::Error LastError() const override { return file_->LastError(); }

    private:
        NotingFileSystem& files_;
        std::string name_;
        std::unique_ptr<Platform::File> file_;
    };

    // Guards both opens and written_ while a run is going on.
    std::mutex mutex_;
    std::vector<std::string> written_;
};

// Each write as the journal sees it: its thread, and whether the file was still untouched.
class NotingObserver final : public WriteObserver {
public:
    struct Told {
        std::string path;
        std::thread::id thread;
        bool fileUntouched;
    };
    explicit NotingObserver(NotingFileSystem& files) : files_(files) {}
    void BeforeWrite(const TagWrite& write) override
    {
        // The path is cut to its file name to match the names noted by the file system. The
        // question is asked during the call, so a write that came before its journal entry would
        // show up as false.
        told.push_back({write.Path, std::this_thread::get_id(), !files_.Written(fs::path(write.Path).filename().string())});
    }
    std::vector<Told> told;

private:
    NotingFileSystem& files_;
};

// The window's way: a log, a yield per entry, the writes aside or in place.
class WindowSink final : public BatchSink {
public:
    explicit WindowSink(bool aside) : aside_(aside) {}

    std::u16string log;
    std::vector<std::string> happenings;  // "yield", "while writing", "writing ended", "done <name> <file open>"
    std::vector<std::thread::id> threads;  // of every call

    void ReplaceLog(std::u16string_view text) override { log = text; }
    void AppendLogLine(std::u16string_view line) override { log.append(u"\r\n").append(line); }
    bool LogIs(std::u16string_view text) const override { return log == text; }
    // True each time, and the run is expected to go on to the last file.
    bool Yield() override { return Note("yield"); }
    bool WritesAside() const override { return aside_; }
    // Consecutive calls shrink to one entry, since their number depends on timing, but the thread
    // of each call is still kept. The list of threads can therefore be longer than the happenings.
    void WhileWriting() override
    {
        // Many calls for one slow file are one happening.
        if (happenings.empty() || happenings.back() != "while writing")
            Note("while writing");
        else
            threads.push_back(std::this_thread::get_id());
    }
    void WritingEnded() override { Note("writing ended"); }
    void FileDone(const FileOutcome& outcome) override
    {
        // "open" means that the outcome still carries the file, as it does for writes in place;
        // with writes aside the expected word is "closed".
        Note("done " + fs::path(outcome.path).filename().string() + (outcome.file ? " open" : " closed"));
    }

private:
    // Returns true only so that Yield can pass the result straight on.
    bool Note(std::string what)
    {
        happenings.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    bool aside_;
};

struct AsideCase {
    const char* name;
    bool aside;
    std::vector<std::string> happenings;  // told after the yields for "." and "..", waits left out
    friend void PrintTo(const AsideCase& c, std::ostream* os) { *os << c.name; }
};

class WriteAside : public ::testing::TestWithParam<AsideCase> {};

TEST_P(WriteAside, TheLogYieldsAndJournalOrderStayWhereTheWorkGoes)
{
    const AsideCase& c = GetParam();
    TestSupport::TempDir dir;
    for (const std::string& name : FileNames)
        TestSupport::WriteAll(dir / name, TestSupport::Audio(AudioSize));
    NotingFileSystem files;
    NotingObserver observer(files);
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.fileSystem = &files;
    options.observer = &observer;
    WindowSink sink(c.aside);
    // StartTagging is called from here, so this is the thread the walk and every call to the sink
    // should be on.
    const std::thread::id walkThread = std::this_thread::get_id();
    StartTagging(options, dir.Path().string(), sink);

    // The progress text comes first, then for each file a line break, its full path and the
    // success suffix.
    std::u16string expectedLog(ProgressText);
    for (const std::string& name : FileNames)
        expectedLog.append(u"\r\n").append(Platform::DecodeUtf8((dir / name))).append(SuccessSuffix);
    EXPECT_EQ(sink.log, expectedLog);
    // A quick file may or may not be waited for with events; the slow one is.
    std::vector<std::string> told;
    // Checks where the waiting events stand and leaves them out of told, so the rest can be
    // compared exactly. A slow file gives "yield", "while writing", "writing ended", "done B -
    // 2.mp3 closed", of which the first and last remain.
    for (std::size_t i = 0; i < sink.happenings.size(); ++i) {
        const std::string& what = sink.happenings[i];
        if (what == "while writing") {
            ASSERT_TRUE(c.aside) << "a front end that writes in place is never asked";
            // Keeps the two lookups ahead within the list.
            ASSERT_LT(i + 2, sink.happenings.size());
            EXPECT_EQ(sink.happenings[i + 1], "writing ended");
            EXPECT_EQ(sink.happenings[i + 2].rfind("done ", 0), 0u) << "ended before its file is told";
        } else if (what != "writing ended") {
            told.push_back(what);
        }
    }
    std::vector<std::string> expected{"yield", "yield"};
    expected.insert(expected.end(), c.happenings.begin(), c.happenings.end());
    EXPECT_EQ(told, expected);
    if (c.aside) {
        const auto slowDone = std::find(sink.happenings.begin(), sink.happenings.end(), "done " + SlowName + " closed");
        ASSERT_NE(slowDone, sink.happenings.end());
        // Without two entries before it, the step back below would leave the list.
        ASSERT_GE(slowDone - sink.happenings.begin(), 2);
        EXPECT_EQ(*(slowDone - 2), "while writing") << "the slow file is waited for with events";
    }
    for (const std::thread::id thread : sink.threads)
        EXPECT_EQ(thread, walkThread) << "the front end is told on the walk's thread only";

    // Both counts are asserted first because the loop indexes the two lists side by side.
    ASSERT_EQ(observer.told.size(), FileNames.size());
    ASSERT_EQ(files.opens.size(), FileNames.size());
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        EXPECT_EQ(fs::path(observer.told[i].path).filename(), FileNames[i]) << "journaled in the walk's order";
        EXPECT_TRUE(observer.told[i].fileUntouched) << "journaled before its write: " << FileNames[i];
        EXPECT_EQ(observer.told[i].thread, files.opens[i].thread) << "journaled where it was opened";
        // Compares two truths: in place, the files are opened on the walk's thread; aside, they
        // must not be.
        EXPECT_EQ(files.opens[i].thread == walkThread, !c.aside) << FileNames[i];
        // One thread for all of a run's files.
        EXPECT_EQ(files.opens[i].thread, files.opens[0].thread);
        EXPECT_EQ(ReadAll(dir / FileNames[i]).size(), AudioSize + 128) << FileNames[i];
    }
}

// The two cases differ only in the flag and in whether each file is still open when it is told.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteAside,
    ::testing::Values(AsideCase{"InPlace",
                                false,
                                {"yield", "done A - 1.mp3 open", "yield", "done B - 2.mp3 open", "yield",
                                 "done C - 3.mp3 open"}},
                      AsideCase{"Aside",
                                true,
                                {"yield", "done A - 1.mp3 closed", "yield", "done B - 2.mp3 closed", "yield",
                                 "done C - 3.mp3 closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
