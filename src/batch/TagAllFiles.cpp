#include "batch/TagAllFiles.h"

#include "pattern/FileRecord.h"
#include "platform/Directory.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include <cstddef>
#include <functional>
#include <unordered_set>

namespace TaggerModule {
namespace {

struct DirectoryIdHash {
    std::size_t operator()(const Platform::DirectoryId& id) const
    {
        return std::hash<std::uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ull));
    }
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The last four characters, lower-cased, against ".mp3". Made on the bytes: the
// four are ASCII, and an ASCII byte always stands for itself in UTF-8.
bool Qualifies(std::string_view name, bool bAllFiles)
{
    if (bAllFiles)
        return true;
    const std::size_t n = name.size();
    return n >= 4 && name[n - 4] == '.' && LowerAscii(name[n - 3]) == 'm' && LowerAscii(name[n - 2]) == 'p' &&
           name[n - 1] == '3';
}

bool IsDotEntry(std::string_view name)
{
    return name == "." || name == "..";
}

// One run of the walk: the options, and the directories entered so far, so
// that links can never lead it round in a circle or over a tree twice.
class Walk {
public:
    Walk(const BatchOptions& options, BatchSink& sink) : options_(options), sink_(sink)
    {
        record_.bTruncLastSpace = options.bTruncLastSpace;
        record_.bTrimSpaces = options.bTrimSpaces;
        record_.bSetComment = options.bSetComment;
        record_.strComment = options.strComment;
    }

    // False when the sink asked the run to stop.
    bool Directory(const std::string& strPath)
    {
        Platform::DirectoryListing listing;
        Platform::Error error = Platform::Error::EmptyPath;
        // An empty text would name no directory the user chose; it is never listed.
        if (strPath.empty() || !listing.Open(strPath, error)) {
            sink_.ReplaceLog(ErrorOpeningDirectoryText);
            sink_.DirectoryFailed(strPath, error);
            return true;
        }
        if (!entered_.insert(listing.Id()).second)
            return true;

        const std::u16string dirText = Platform::DecodeUtf8(strPath) + u'/';
        for (const Platform::DirectoryEntry& entry : listing.Entries()) {
            if (!sink_.Yield())
                return false;
            if (entry.isDirectory) {
                if (options_.bSubDirs && !IsDotEntry(entry.name) && !Directory(strPath + '/' + entry.name))
                    return false;
                continue;
            }
            if (Qualifies(entry.name, options_.bAllFiles))
                TagFile(strPath, dirText, entry.name);
        }
        return true;
    }

private:
    void TagFile(const std::string& strPath, const std::u16string& dirText, const std::string& name)
    {
        const std::u16string text = Platform::DecodeName(name);
        warnings_.clear();
        const MP3Tag tag =
            BuildFileRecord(options_.strFormat, text, record_, options_.withWarnings ? &warnings_ : nullptr);

        // The name as listed: it names the file that was found, whatever the trim did.
        path_.assign(strPath).append(1, '/').append(name);
        Platform::Error error = Platform::Error::None;
        if (!options_.dryRun)
            error = WriteTagDetailed(path_, tag, options_.observer);

        line_.assign(dirText).append(text);
        if (!options_.dryRun)
            line_.append(error == Platform::Error::None ? SuccessSuffix : ErrorSuffix);
        sink_.AppendLogLine(line_);
        sink_.FileDone(FileOutcome{path_, tag, warnings_, error});
    }

    const BatchOptions& options_;
    BatchSink& sink_;
    RecordOptions record_;
    std::unordered_set<Platform::DirectoryId, DirectoryIdHash> entered_;
    std::vector<std::string> warnings_;
    std::string path_;
    std::u16string line_;
};

}  // namespace

void TagAllFiles(const BatchOptions& options, const std::string& strPath, BatchSink& sink)
{
    Walk(options, sink).Directory(strPath);
}

void StartTagging(const BatchOptions& options, const std::string& strPath, BatchSink& sink)
{
    sink.ReplaceLog(ProgressText);
    if (!Walk(options, sink).Directory(strPath))
        return;  // stopped: nothing more is written
    if (sink.LogIs(ProgressText))
        sink.ReplaceLog(NoFilesFoundText);
}

}  // namespace TaggerModule
