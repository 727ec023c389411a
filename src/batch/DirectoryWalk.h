#pragma once

// The walk of a run's directory tree, shared by the runs that tag and that
// rename: every directory listed at once and its entries handled in the
// listing's order, each opened relative to its parent's descriptor, links
// followed under the link rule (platform/Directory.h), no directory entered
// twice, devices, FIFOs and sockets never opened. What is done with each file
// is the visitor's.

#include "platform/Directory.h"
#include "platform/Error.h"
#include "platform/FileIdentity.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace TaggerModule {

class AsideThread;

// Which entries a walk hands over.
struct WalkChoices {
    bool bAllFiles = false;  // every file, not only names ending in ".mp3" (any case)
    bool bSubDirs = false;   // the directories below, depth first
};

// The last four characters, lower-cased, against ".mp3"; every name with bAllFiles.
bool QualifiesForRun(std::string_view name, bool bAllFiles);

// One qualifying file of the directory at hand.
struct WalkedFile {
    const std::string& name;           // as listed
    // File; Other (never to be opened: a device may act on an open); or
    // Unknown (the open says why). A link as followed.
    Platform::EntryKind kind;
    Platform::Error error;             // why it cannot be used (a link the rule refuses), or None
    const std::string& path;           // the directory's text, the separator, the name
    std::size_t directoryLength;       // bytes of path before the separator that precedes the name
    std::size_t topLength;             // bytes of the run's directory's text
    const Platform::DirectoryHandle& directory;  // open while the file is handled
    // A link's target, when the visitor wants it (WantsLinkTargets); else unknown.
    const Platform::FileIdentity& linkTarget;
};

class DirectoryWalk;

// What a walk tells, as it happens. Visitors with files in flight (jobs)
// finish them in Pending, Flush and Finish.
class WalkVisitor {
public:
    virtual ~WalkVisitor() = default;
    // Before every directory entry; false stops the walk.
    virtual bool Yield() = 0;
    // As BatchEvents::WaitsAside and WhileWaiting: listings done on the aside thread.
    virtual bool WaitsAside() const { return false; }
    virtual bool WhileWaiting() { return true; }
    // Whether WalkedFile::linkTarget is to be found for the files behind links.
    virtual bool WantsLinkTargets() const { return false; }
    // Once, when the run's directory has been listed, before its first entry.
    virtual void Entered(DirectoryWalk&) {}
    virtual void File(DirectoryWalk& walk, const WalkedFile& file) = 0;
    // A directory that could not be listed or entered; the walk goes on without it.
    virtual void DirectoryFailed(const std::string& path, Platform::Error error) = 0;

    // Before each entry: what is finished may be told.
    virtual void Pending() {}
    // Before a failed directory is told: everything before it is told first.
    virtual void Flush() {}
    // Whether the visitor wants no more (its output failed): the walk stops.
    virtual bool Halted() const { return false; }
    // The walk stops early: nothing more may start.
    virtual void Stop() {}
    // The walk's end: everything still in flight told. False when halted meanwhile.
    virtual bool Finish() { return true; }
};

class DirectoryWalk {
public:
    DirectoryWalk(const WalkChoices& choices, WalkVisitor& visitor);
    ~DirectoryWalk();
    DirectoryWalk(const DirectoryWalk&) = delete;
    DirectoryWalk& operator=(const DirectoryWalk&) = delete;

    // Walks strPath (an empty text is never listed: EmptyPath). False when
    // the visitor stopped it.
    bool Run(const std::string& strPath);

    // The run's directory, open from Entered to the walk's end.
    const Platform::DirectoryHandle& Top() const;
    // During WalkVisitor::File: a descriptor of the directory at hand that
    // may outlive the walk's own (work in flight), made once per directory;
    // null with error when none could be had.
    std::shared_ptr<const Platform::DirectoryHandle> SharedDirectory(Platform::Error& error);
    // Where listings are done for a visitor that waits aside, and where it
    // may do its own work on files, one piece at a time.
    AsideThread& Aside();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace TaggerModule
