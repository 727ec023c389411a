#pragma once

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
};

// What ran, and when.
struct RunHeader {
    std::int64_t Time = 0;   // seconds since 1970-01-01 UTC
    RunKind Kind = RunKind::SingleFile;
    std::string Target;      // the directory or the file, native bytes
    std::string Detail;      // UTF-8: the name format of a batch run, else empty
};

// One file about to be written: enough to put back exactly what was there.
struct JournalEntry {
    std::string Path;             // native bytes
    std::uint64_t SizeBefore = 0;
    bool Overwrites = false;      // false: the trailer was appended
    TrailerBytes OldTrailer{};    // meaningful only when Overwrites
    TrailerBytes NewTrailer{};
};

// A run file: the magic, then records. Each record is
//   length (4 bytes, little-endian, of the payload)
//   type   (1 byte: 'H' header, 'E' entry)
//   payload
//   CRC-32 (4 bytes, little-endian) over type and payload.
// Strings inside a payload are a 4-byte length and their bytes.
// Header payload: time (8, signed), kind (1), target, detail.
// Entry payload: path, size before (8), overwrites (1), old trailer (128, only
// when overwriting), new trailer (128).
namespace JournalFormat {
inline constexpr std::string_view Magic = "VARNJRN1";
inline constexpr std::size_t LengthWidth = 4;
inline constexpr std::size_t TypeWidth = 1;
inline constexpr std::size_t CrcWidth = 4;
inline constexpr std::uint8_t HeaderType = 'H';
inline constexpr std::uint8_t EntryType = 'E';
// No honest record comes near this; a larger length is damage.
inline constexpr std::uint32_t MaxPayload = 1u << 20;
}  // namespace JournalFormat

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The magic and the header record, ready for one append.
std::vector<std::uint8_t> EncodeHeader(const RunHeader& header);
std::vector<std::uint8_t> EncodeEntry(const JournalEntry& entry);

// The same entry record, appended to out: a run keeps one buffer for all its
// entries instead of building each in new memory.
void AppendEntry(std::vector<std::uint8_t>& out, std::string_view path, std::uint64_t sizeBefore, bool overwrites,
                 const TrailerBytes& oldTrailer, const TrailerBytes& newTrailer);

struct ParsedRun {
    bool Valid = false;        // magic and header were read
    RunHeader Header;
    std::vector<JournalEntry> Entries;
    bool TornTail = false;     // bytes after the last whole record were dropped
};

// Reads every whole record; a torn or damaged record ends the run there.
ParsedRun ParseRun(std::string_view bytes);

}  // namespace TaggerModule
