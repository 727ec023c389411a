#pragma once

#include "platform/Error.h"
#include "tag/MP3Tag.h"

#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

class WriteObserver;

// The options of a run, read once when it starts.
struct BatchOptions {
    std::u16string strFormat;  // with its "." appended
    bool bAllFiles = false;
    bool bTruncLastSpace = false;
    bool bTrimSpaces = false;
    bool bSubDirs = false;
    bool bSetComment = false;
    std::u16string strComment;

    bool dryRun = false;                  // build the records, write nothing; log lines then carry no suffix
    bool withWarnings = true;             // fill FileOutcome::warnings; off spares the work per file
    WriteObserver* observer = nullptr;    // told before every write (the journal)
};

// One tagged (or, in a dry run, qualifying) file.
struct FileOutcome {
    const std::string& path;              // native bytes, as handed to WriteTag
    const MP3Tag& tag;
    const std::vector<std::string>& warnings;
    Platform::Error error;                // None on success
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

    // Details for front ends that show more than the log.
    virtual void FileDone(const FileOutcome&) {}
    virtual void DirectoryFailed(const std::string& /*path*/, Platform::Error) {}
};

inline constexpr std::u16string_view ProgressText = u"Progress...";
inline constexpr std::u16string_view SuccessSuffix = u" - Success";
inline constexpr std::u16string_view ErrorSuffix = u" - Error";
inline constexpr std::u16string_view ErrorOpeningDirectoryText = u"Error Opening Directory!";
inline constexpr std::u16string_view NoFilesFoundText = u"No Files Found!";

// Walks one directory (and, with bSubDirs, the tree below it). Entries come in
// the listing's order: "." and "..", then by name bytes. Links to directories
// are walked, but no directory is entered twice in one call; an empty strPath
// is never listed ("Error Opening Directory!").
void TagAllFiles(const BatchOptions& options, const std::string& strPath, BatchSink& sink);

// A whole run: the log reset to "Progress...", the walk, and "No Files Found!"
// when the log is still exactly "Progress..." at the end.
void StartTagging(const BatchOptions& options, const std::string& strPath, BatchSink& sink);

}  // namespace TaggerModule
