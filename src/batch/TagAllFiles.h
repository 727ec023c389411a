#pragma once

#include "platform/Error.h"
#include "tag/MP3Tag.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class File;
class FileSystem;
}

namespace TaggerModule {

class WriteObserver;
struct PathMatch;

// What the user chose for a run, besides the format and the directory.
struct BatchChoices {
    bool bAllFiles = false;
    bool bTruncLastSpace = false;
    bool bTrimSpaces = false;
    bool bSubDirs = false;
    bool bSetComment = false;
    std::u16string strComment;
    bool bSetGenre = false;          // every record gets `genre`
    std::uint8_t genre = 0;
    bool bKeepExisting = false;      // fields the record leaves unset keep the file's values
    // Read a plain format the extended way (pattern/PathFormat.h): separators
    // whole, keywords in any letter case. Formats that only that reading can
    // hold (a "/", %Track%, %Skip%) are read so anyway.
    bool bWholeSeparators = false;
    // The values from each file's ID3v2 tag (its APE tag where it has no
    // ID3v2 tag) instead of its name; a file with neither is left alone.
    bool bFromTags = false;
    bool transliterate = false;      // characters the code page cannot hold in Latin letters, not "?"

    bool dryRun = false;                  // build the records, write nothing; log lines then carry no suffix
    bool readCurrent = false;             // with dryRun: each file's tag as it is now (FileOutcome::current)
    bool withWarnings = true;             // fill FileOutcome::warnings; off spares the work per file
    // With withWarnings, in a run from names: each file's ID3v2 tag is read
    // (from the file's start, one read more per file) and each value of the
    // new tag that it does not say is told ("id3v2-differs").
    bool compareId3v2 = true;
    bool keepModificationTime = false;    // put back each written file's time (FileOutcome::timeError)
    // Files in flight at once (opened, written and closed on worker threads);
    // what a front end is told stays as with one: see FilePipeline.h.
    unsigned jobs = 1;
};

// The options of a run, read once when it starts.
struct BatchOptions : BatchChoices {
    std::u16string strFormat;             // with its "." appended
    WriteObserver* observer = nullptr;    // told before every write (the journal)
    Platform::FileSystem* fileSystem = nullptr;  // where files are opened; null: the native one
};

// Where a file's record came from.
enum class RecordSource : std::uint8_t {
    Name,
    Id3v2,
    Ape,
    Nothing,  // a run from tags met a file with no tag to take values from: it was left alone
    NoMatch,  // an extended format did not match the file's path: it was never opened, and left alone
};

// Whether the file was left alone: no record to write (error None then).
constexpr bool LeftAlone(RecordSource source)
{
    return source == RecordSource::Nothing || source == RecordSource::NoMatch;
}

// One tagged (or, in a dry run, qualifying) file.
struct FileOutcome {
    const std::string& path;              // native bytes: the directory's text, "/", the name as listed
    const MP3Tag& tag;
    const std::vector<std::string>& warnings;
    Platform::Error error;                // None on success
    std::u16string_view name;             // the name as listed, decoded
    std::size_t directoryLength = 0;      // path bytes before the "/" that precedes the name
    Platform::File* file = nullptr;       // the file written, still open; null when none was opened or
                                          // when it was closed already (a run with jobs, or written aside)
    Platform::Error timeError = Platform::Error::None;  // with keepModificationTime: why the time is not kept
    RecordSource source = RecordSource::Name;
    const MP3Tag* current = nullptr;      // with readCurrent: the file's tag before the run (HasTag false when it
                                          // has none); null when it was not read (the error says why)
    // Read the extended way: how the path matched; null for the plain reading.
    const PathMatch* match = nullptr;
};

// What a run tells a front end that shows more than the log, as it happens.
class BatchEvents {
public:
    virtual ~BatchEvents() = default;
    // Before every directory entry; false means the run must stop now.
    virtual bool Yield() { return true; }
    // True for a front end that must keep handling its events while the run
    // waits for the file system (a large directory read and sorted, the
    // journal made durable): that work is then done on a thread of its own
    // (RunAside) and WhileWaiting is called meanwhile. That is no yield
    // (those stay one per entry); false means the run must stop now.
    virtual bool WaitsAside() const { return false; }
    virtual bool WhileWaiting() { return true; }
    // True for a front end that must keep painting and running its timers
    // while one file is opened, journaled, written and closed (a busy disk
    // may hold a single write for most of a second): that file's work is
    // then done on a thread of its own, the observers and the journal told
    // there, one call at a time, while the walk waits. Once the work has
    // taken WaitSlice, WhileWriting is called every WaitSlice until it is
    // done, then WritingEnded once. Neither is a yield: the front end must
    // act on nothing the user does meanwhile (input, closing) before the
    // next Yield, and the work cannot be stopped. The file told in FileDone
    // is closed already (FileOutcome::file is null).
    virtual bool WritesAside() const { return false; }
    virtual void WhileWriting() {}
    virtual void WritingEnded() {}
    // Asked after each file told by a run with jobs, whose next files may be
    // in flight already: false starts no write more and ends the run as a
    // false Yield does (the output cannot be written any more, say). The
    // files in flight then are finished, and told all the same, in order,
    // without GoOn asked again: every file written is told.
    virtual bool GoOn() { return true; }
    // Once in a run with jobs, before its first file, when the system gave
    // fewer threads than the jobs asked for (started may be 0: then each file
    // is written on the walk's thread).
    virtual void FewerJobs(unsigned /*asked*/, unsigned /*started*/, const std::string& /*reason*/) {}
    virtual void FileDone(const FileOutcome& outcome) = 0;
    // A directory that could not be listed or entered; the walk goes on without it.
    virtual void DirectoryFailed(const std::string& path, Platform::Error error) = 0;
    // At the end of a run that met no qualifying file and no failed directory.
    virtual void NothingFound() = 0;
};

// Where a run puts its log, and how it lets the window breathe.
class BatchSink {
public:
    virtual ~BatchSink() = default;

    // Replaces the whole log text.
    virtual void ReplaceLog(std::u16string_view text) = 0;
    // Joins one line to the log with CR LF.
    virtual void AppendLogLine(std::u16string_view line) = 0;
    // Whether the log text is exactly this (the end-of-run test).
    virtual bool LogIs(std::u16string_view text) const = 0;
    // Lets pending events run; false means the run must stop now.
    virtual bool Yield() = 0;
    // As BatchEvents::WaitsAside and WhileWaiting.
    virtual bool WaitsAside() const { return false; }
    virtual bool WhileWaiting() { return true; }
    // As BatchEvents::WritesAside, WhileWriting and WritingEnded.
    virtual bool WritesAside() const { return false; }
    virtual void WhileWriting() {}
    virtual void WritingEnded() {}

    // Details for front ends that show more than the log.
    virtual void FileDone(const FileOutcome&) {}
    virtual void DirectoryFailed(const std::string& /*path*/, Platform::Error) {}
};

// How long a front end that waits aside waits at most between two WhileWaiting.
inline constexpr std::chrono::milliseconds WaitSlice{5};

// Runs work on a thread of its own, calling whileWaiting once at the start
// (whatever the work's size: the same for every call) and then every
// WaitSlice until the work is done. False when whileWaiting said false; the
// work cannot be cut short and is waited for all the same.
bool RunAside(const std::function<void()>& work, const std::function<bool()>& whileWaiting);

inline constexpr std::u16string_view ProgressText = u"Progress...";
inline constexpr std::u16string_view SuccessSuffix = u" - Success";
inline constexpr std::u16string_view ErrorSuffix = u" - Error";
// A run from tags: the file had no tag to take values from and was not written.
inline constexpr std::u16string_view LeftAloneSuffix = u" - Left Alone";
// An extended format did not match the file's path: it was not written.
inline constexpr std::u16string_view NoMatchSuffix = u" - Left Alone (No Match)";
inline constexpr std::u16string_view ErrorOpeningDirectoryText = u"Error Opening Directory!";
inline constexpr std::u16string_view NoFilesFoundText = u"No Files Found!";

// Walks one directory (and, with bSubDirs, the tree below it). Entries come in
// the listing's order: "." and "..", then by name bytes. Every directory and
// file is opened relative to its parent's descriptor, so the depth has no
// limit and nothing renamed into a path meanwhile is followed. Links, to
// files and directories alike, in strPath itself and below it, are followed
// under the link rule
// (platform/Directory.h); no directory is entered twice in one call; devices,
// FIFOs and sockets are never opened; an empty strPath is never listed
// ("Error Opening Directory!").
void TagAllFiles(const BatchOptions& options, const std::string& strPath, BatchSink& sink);

// A whole run: the log reset to "Progress...", the walk, and "No Files Found!"
// when the log is still exactly "Progress..." at the end.
void StartTagging(const BatchOptions& options, const std::string& strPath, BatchSink& sink);

// A whole run told as typed events: NothingFound at the end when nothing was
// tagged and no directory failed. False when Yield stopped it.
bool RunTagging(const BatchOptions& options, const std::string& strPath, BatchEvents& events);

}  // namespace TaggerModule
