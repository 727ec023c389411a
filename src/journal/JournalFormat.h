#pragma once

#include "platform/Digest.h"
#include "platform/File.h"
#include "tag/Trailer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

enum class RunKind : std::uint8_t {
    Batch = 1,       // a directory tagged from its file names
    SingleFile = 2,  // one file written from the editor or the command line
    Rename = 3,      // files named from their tags
};

// What ran, and when.
struct RunHeader {
    std::int64_t Time = 0;   // seconds since 1970-01-01 UTC
    RunKind Kind = RunKind::SingleFile;
    std::string Target;      // the directory or the file, native bytes
    std::string Detail;      // UTF-8: the name format of a batch or rename run, else empty
    // A rename run: the identity of Target when the run began, so that undo
    // moves nothing back in another directory that took its path since.
    std::uint64_t DirectoryDevice = 0;
    std::uint64_t DirectoryInode = 0;
};

// Stands for the trailer a run wrote: undo only needs to tell whether the
// file still ends in exactly those bytes, and a 128-bit digest tells that as
// surely as a copy (a false match is as likely as guessing the digest).
using TrailerDigest = Platform::Digest128;
TrailerDigest DigestOfTrailer(const TrailerBytes& trailer);

// One file about to be written: enough to put back exactly what was there.
struct JournalEntry {
    std::uint64_t Sequence = 0;   // 0, 1, 2, ... in the order of the run's writes
    std::string Path;             // native bytes
    std::uint64_t SizeBefore = 0;
    bool Overwrites = false;      // false: the trailer was appended
    TrailerBytes OldTrailer{};    // meaningful only when Overwrites and not OldIsNew
    // Overwritten with the very same bytes (a run repeated): the old trailer
    // is then the one NewDigest stands for, and is not stored.
    bool OldIsNew = false;
    TrailerDigest NewDigest{};    // of the trailer the run wrote
    // The trailer OldTrailer was cut off (Overwrites is false then); NewDigest
    // stands for the 128 bytes that ended the file afterwards.
    bool Removes = false;
};

// One step of a rename run, recorded before it is taken: a file moved from
// one name to another, or a folder made for the files to go into. Names are
// relative to the run's directory (Base, when a file lay elsewhere).
struct RenameRecord {
    std::uint64_t Sequence = 0;   // in the order of the steps, shared by files and folders
    bool Folder = false;          // a folder `To` is about to be made
    // The step numbered Cancels was not taken after all (its rename found
    // the name taken, say): no step of its own, only what undo and history
    // leave out. CancelsFolder: that step was a folder's.
    bool NotTaken = false;
    std::uint64_t Cancels = 0;
    bool CancelsFolder = false;
    std::string Base;             // empty: the run's directory; else a directory of its own (native bytes)
    std::uint64_t BaseDevice = 0; // the identity of Base, when it is set
    std::uint64_t BaseInode = 0;
    std::string From;             // the file's name before the run ("/" between folders)
    std::string To;               // its name after the run, or the folder made
    // A change of letter case alone on a file system that does not tell the
    // two apart goes through this name first, so that undo finds the file
    // there too.
    std::string Via;
    Platform::FileIdentity Identity;  // of the file when it was looked at
    Platform::Digest128 TailDigest{}; // of its last 128 bytes (fewer for a shorter file)
};

// How far the run got with its journal, kept in one fixed-size record right
// after the header and rewritten in place (which needs no new space on a full
// disk): at the start, when the journal first fails, and at the end.
struct RunStatus {
    bool Ended = false;           // the run reached its end
    bool Failed = false;          // an entry could not be recorded; none after it was
    std::uint64_t Recorded = 0;   // entries the journal took
    std::uint64_t Announced = 0;  // writes the run was about to make, recorded or not
};

// A run file: the magic, then records. Each record is
//   length (4 bytes, little-endian, of the payload)
//   type   (1 byte: 'H' header, 'S' status, 'E' entry)
//   payload
//   CRC-32 (4 bytes, little-endian) over type and payload.
// Strings inside a payload are a 4-byte length and their bytes.
// Header payload: time (8, signed), kind (1), target, detail.
// Status payload: ended (1), failed (1), recorded (8), announced (8).
// Entry payload: sequence, shared, rest, size before, overwrites (1: 0
// appended, 1 overwritten, 2 overwritten with the same bytes, 3 removed), old
// trailer (128, only when 1 or 3), digest of the new trailer (16; for 3, of
// the bytes that ended the file after the removal). The
// numbers are unsigned LEB128 (7 bits a byte, low first); the path is the
// first `shared` bytes of the header's target followed by rest (a LEB128
// length and its bytes). The target, not the entry before, so that every
// entry still reads on its own after damage or from any stretch of the file.
// The first version ("VARNJRN1") had no status record and entries without a
// sequence; the second ("VARNJRN2") had fixed-width numbers, the whole path
// and the whole new trailer: entry payload sequence (8), path, size before
// (8), overwrites (1), old trailer (128, only when overwriting), new trailer
// (128). Both are still read.
// A rename run is written in the fourth version ("VARNJRN4"): the third's
// records and status, the header payload followed by the directory's device
// (8) and inode (8), and records of two more types, 'R' a file renamed and
// 'D' a folder made. Rename payload: sequence, flags (1: bit 0 a base of its
// own, bit 1 a via name), base (a LEB128 length and its bytes), base device
// and inode (only with bit 0), from, to, via (only with bit 1), device,
// inode, size, modified (8, signed), digest of the last bytes (16). Folder
// payload: sequence, flags, base, base device and inode (only with bit 0),
// the folder. A third type, 'X', says that a step recorded before was not
// taken: sequence, flags (bit 2: it was a folder's), the step's sequence.
// Tag runs stay in the third version.
namespace JournalFormat {
inline constexpr std::string_view Magic = "VARNJRN3";
inline constexpr std::string_view RenameMagic = "VARNJRN4";
inline constexpr std::string_view SecondMagic = "VARNJRN2";
inline constexpr std::string_view FirstMagic = "VARNJRN1";
inline constexpr std::size_t LengthWidth = 4;
inline constexpr std::size_t TypeWidth = 1;
inline constexpr std::size_t CrcWidth = 4;
inline constexpr std::size_t FrameWidth = LengthWidth + TypeWidth + CrcWidth;
inline constexpr std::uint8_t HeaderType = 'H';
inline constexpr std::uint8_t StatusType = 'S';
inline constexpr std::uint8_t EntryType = 'E';
inline constexpr std::uint8_t RenameType = 'R';
inline constexpr std::uint8_t FolderType = 'D';
inline constexpr std::uint8_t NotTakenType = 'X';
inline constexpr std::size_t StatusPayload = 1 + 1 + 8 + 8;
inline constexpr std::size_t StatusRecordSize = FrameWidth + StatusPayload;
// No honest record comes near this; a larger length is damage.
inline constexpr std::uint32_t MaxPayload = 1u << 20;
}  // namespace JournalFormat

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The magic, the header record and a status record of a run just started,
// ready for one append. The status record is its last StatusRecordSize bytes.
std::vector<std::uint8_t> EncodeHeader(const RunHeader& header);
std::vector<std::uint8_t> EncodeStatus(const RunStatus& status);
// An entry of a run whose header names target (its path is stored as what
// follows the part it shares with the target).
std::vector<std::uint8_t> EncodeEntry(const JournalEntry& entry, std::string_view target = {});

// The same entry record, appended to out: a run keeps one buffer for all its
// entries instead of building each in new memory.
void AppendEntry(std::vector<std::uint8_t>& out, std::uint64_t sequence, std::string_view path,
                 std::uint64_t sizeBefore, bool overwrites, const TrailerBytes& oldTrailer, bool oldIsNew,
                 const TrailerDigest& newDigest, std::string_view target = {}, bool removes = false);

// A rename run's step, appended to out under the given sequence (EncodeRename: its own).
void AppendRename(std::vector<std::uint8_t>& out, const RenameRecord& record, std::uint64_t sequence);
std::vector<std::uint8_t> EncodeRename(const RenameRecord& record);

// Reads a run file in pieces, record by record, never holding more than the
// record at hand and a window of the file. Bytes that are no whole record (a
// torn tail, a damaged byte) are skipped up to the next whole record, so one
// bad record loses that record only. Zero bytes at the end are space its
// writer reserved and had not used yet (or when it was stopped): the end of
// what was written, not damage.
class RunReader {
public:
    // The file must outlive the reader.
    explicit RunReader(Platform::File& file);

    // Reads the magic, the header and (in the current version) the status;
    // false when this is no run file.
    bool Start();
    const RunHeader& Header() const { return header_; }
    // From the second version on, a run marks its end and a failed journal.
    bool HasStatusRecord() const { return version_ >= 2; }
    // Whether the status record was read, and what it said.
    bool HasStatus() const { return hasStatus_; }
    const RunStatus& Status() const { return status_; }

    // Where the entries begin.
    std::uint64_t EntriesStart() const { return entriesStart_; }
    // Goes on from a position where a record starts (EntriesStart(), or the
    // End() of an earlier entry); entries read from there on are numbered
    // from firstIndex in the old version, which has no sequence of its own.
    void Seek(std::uint64_t position, std::uint64_t firstIndex);

    // The next whole entry; false at the end of the file.
    bool Next(JournalEntry& entry);
    // The same for the steps of a rename run.
    bool NextRename(RenameRecord& record);
    bool IsRenameRun() const { return version_ >= 4; }
    // Where the record last returned by Next starts and ends.
    std::uint64_t RecordStart() const { return recordStart_; }
    std::uint64_t End() const { return at_; }

    // Bytes skipped in front of a whole record, and at the end of the file.
    bool DamagedInside() const { return damagedInside_; }
    bool TornTail() const { return tornTail_; }
    // The file could not be read (LastError of the file says why).
    bool ReadFailed() const { return readFailed_; }

private:
    enum class Found { Record, None, End };
    template <typename Parser>
    bool NextRecord(Parser parse, std::uint64_t& sequence);
    bool Plausible(std::uint64_t sequence) const;
    bool Parse(std::span<const std::uint8_t> payload, JournalEntry& entry) const;
    Found RecordAt(std::uint64_t position, std::uint8_t& type, std::span<const std::uint8_t>& payload);
    bool Window(std::uint64_t position, std::size_t count, std::span<const std::uint8_t>& bytes);
    std::uint64_t ZeroTail();

    Platform::File& file_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    RunHeader header_;
    RunStatus status_;
    int version_ = 0;  // 1 to 4, from the magic
    bool hasStatus_ = false;
    std::uint64_t entriesStart_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t recordStart_ = 0;
    std::uint64_t nextIndex_ = 0;
    bool damagedInside_ = false;
    bool tornTail_ = false;
    bool readFailed_ = false;
    bool zeroTailKnown_ = false;
    std::uint64_t zeroTail_ = 0;
};

// A whole run file in memory (tests, the fuzz target).
struct ParsedRun {
    bool Valid = false;        // magic and header were read
    RunHeader Header;
    bool HasStatus = false;
    RunStatus Status;
    std::vector<JournalEntry> Entries;
    std::vector<RenameRecord> Renames;  // a rename run's steps
    bool TornTail = false;     // bytes after the last whole record were dropped
    bool Damaged = false;      // bytes before a whole record were dropped
};

ParsedRun ParseRun(std::string_view bytes);

}  // namespace TaggerModule
