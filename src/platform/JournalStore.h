#pragma once

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Path.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// $XDG_STATE_HOME/Varnello/journal, or ~/.local/state/Varnello/journal; empty
// when the environment names no home at all.
std::string DefaultJournalDirectory();

// The working directory as native bytes; empty when it cannot be told.
std::string CurrentDirectory();

// VARNELLO_JOURNAL=off.
bool JournalSwitchedOff();

// The text of VARNELLO_JOURNAL_MAX; nothing when unset (set and empty is "").
std::optional<std::string> JournalMaxSetting();

// A file that only grows, by whole appends. Its space is reserved ahead, so
// while it is open, and after its writer was killed, it may end in zero
// bytes that were never appended; Sync and the end of the file cut them off.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    // One append: all of data at the end, or a reason (also when no more
    // space could be reserved). While it is copied, a reader sees its first
    // four bytes as zero until the rest is there.
    virtual bool Append(std::span<const std::uint8_t> data, Error& error) = 0;
    // Puts data over bytes appended before, in place: it needs no new space,
    // so it still works once the disk is full.
    virtual bool Rewrite(std::uint64_t position, std::span<const std::uint8_t> data, Error& error) = 0;
    // Makes everything appended so far durable, and the file as long as that.
    virtual bool Sync(Error& error) = 0;
};

// The files of one journal directory, addressed by plain names. The directory
// and every file read from it are used only when they are the user's own and
// writable by no one else (Error::Untrusted): a run file tells undo what to
// write where, so one planted by another user must never be believed.
class JournalStore {
public:
    explicit JournalStore(std::string directory) : directory_(std::move(directory)) {}
    virtual ~JournalStore() = default;
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    const std::string& Directory() const { return directory_; }

    // Creates the directory and its missing parents, private to the user.
    bool Prepare(Error& error);

    // A new file; fails when one of that name exists. Virtual for tests that
    // make the journal fail part-way.
    virtual std::unique_ptr<AppendFile> Create(const std::string& name, Error& error);

    // Whether a program has the file open as its run file now: being written,
    // or being read by undo or history. False when it cannot be told.
    bool InUse(const std::string& name) const;

    // Whether a run is writing the file now (a file made by Create and not
    // closed yet); readers do not count. False when it cannot be told.
    bool BeingWritten(const std::string& name) const;

    // Names of the regular files, sorted by their bytes. A missing directory lists nothing.
    std::vector<std::string> List(Error& error) const;

    // A file opened for reading in pieces (its writes and truncation fail).
    std::unique_ptr<File> Open(const std::string& name, Error& error) const;

    // A small file read whole.
    bool Read(const std::string& name, std::string& bytes, Error& error) const;

    // Puts a whole file in place: a reader sees the old content or the new, never a mix.
    bool Replace(const std::string& name, std::string_view bytes, Error& error);

    bool Remove(const std::string& name, Error& error);

    // Bytes of a file; 0 when it is missing or cannot be told.
    std::uint64_t SizeOf(const std::string& name) const;

    std::string PathOf(const std::string& name) const { return JoinPath(directory_, name); }

protected:
    // Run files made from now on take their appends by writes instead of
    // through a mapping, as where no mapping can be made (tests).
    void WriteAppends() { mapAppends_ = false; }

private:
    std::string directory_;
    bool mapAppends_ = true;
};

}  // namespace Platform
