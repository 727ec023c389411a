#pragma once

// How the reliability tests drive `varnello-cli batch`, and what they expect
// a batch to write into one file.

#include "Process.h"

#include "cli/Output.h"
#include "pattern/FileRecord.h"
#include "platform/Utf.h"
#include "tag/Trailer.h"

#include <string>
#include <vector>

namespace Reliability {

inline const std::string MatrixFormat = "%Artist% - %Title%";

struct BatchSwitches {
    bool allFiles = false;
    bool subDirs = false;
    bool truncLastSpace = false;
    bool trimSpaces = false;
    bool setComment = false;
    std::string comment;
};

inline std::vector<std::string> BatchArgs(const std::string& dir, const BatchSwitches& o)
{
    std::vector<std::string> args = {"batch", dir, "--format", MatrixFormat};
    if (o.allFiles)
        args.push_back("--all-files");
    if (o.subDirs)
        args.push_back("--subdirs");
    if (o.truncLastSpace)
        args.push_back("--trunc-last-space");
    if (o.trimSpaces)
        args.push_back("--trim-spaces");
    if (o.setComment) {
        args.push_back("--comment");
        args.push_back(o.comment);
    }
    return args;
}

// The trailer the batch writes for a file found under this name.
inline TaggerModule::TrailerBytes ExpectedTrailer(const std::string& name, const BatchSwitches& o)
{
    TaggerModule::RecordOptions options;
    options.bTruncLastSpace = o.truncLastSpace;
    options.bTrimSpaces = o.trimSpaces;
    options.bSetComment = o.setComment;
    options.strComment = Platform::DecodeUtf8(o.comment);
    const auto format = Platform::DecodeUtf8(MatrixFormat) + u".";
    return TaggerModule::RecordToTrailer(TaggerModule::BuildFileRecord(format, Platform::DecodeUtf8(name), options));
}

inline std::string BaseName(const std::string& rel)
{
    const auto slash = rel.rfind('/');
    return slash == std::string::npos ? rel : rel.substr(slash + 1);
}

// The log line of one file, as the batch prints it (control characters escaped).
inline std::string ExpectedLine(const std::string& dirArg, const std::string& rel, bool success)
{
    return VarnelloCli::DisplayPath(dirArg + "/" + rel) + (success ? " - Success" : " - Error");
}

}  // namespace Reliability
