#pragma once

// Undoing a rename run, one step at a time (newest first): each file moved
// back where it still is as the run left it, never over another file; each
// folder the run made removed once it is empty.

#include "journal/JournalFormat.h"
#include "journal/Undo.h"
#include "platform/Directory.h"
#include "platform/File.h"

#include <map>
#include <memory>
#include <string>

namespace TaggerModule {

class RenameUndo {
public:
    RenameUndo(const RunHeader& header, bool dryRun, Platform::FileSystem& fs);
    ~RenameUndo();
    RenameUndo(const RenameUndo&) = delete;
    RenameUndo& operator=(const RenameUndo&) = delete;

    EntryResult Step(const RenameRecord& record);

private:
    struct Base;
    // The directory a step is relative to, opened once and checked against
    // the identity the run recorded; null with error.
    const Base* BaseOf(const RenameRecord& record, Platform::Error& error);
    EntryResult File(const Base& base, const RenameRecord& record);
    EntryResult Folder(const Base& base, const RenameRecord& record);

    const RunHeader& header_;
    bool dryRun_;
    Platform::FileSystem& fs_;
    std::map<std::string, std::unique_ptr<Base>> bases_;
};

}  // namespace TaggerModule
