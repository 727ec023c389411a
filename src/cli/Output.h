#pragma once

#include "tag/MP3Tag.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace VarnelloCli {

// A native path as UTF-8 for messages: invalid bytes replaced, control
// characters shown as \xHH (the bidirectional ones as \uHHHH) so that a file
// name cannot move the cursor, end a line or reorder it.
std::string DisplayPath(std::string_view path);
// The same, written to out (without a copy for the printable ASCII of most paths).
void WriteDisplayPath(std::ostream& out, std::string_view path);

// Tag text as UTF-8 for people: trailing spaces and NULs (the padding) dropped,
// control characters escaped as in DisplayPath.
std::string DisplayText(std::u16string_view text);

// The five text fields and the genre, one labelled line each, padding not shown.
void ShowTagFields(std::ostream& out, const TaggerModule::MP3Tag& tag);

// A record-building warning ("cut:title") in words.
std::string WarningInWords(const std::string& warning);

// A name or path, its fields, and its warnings in words: the text form of
// `parse` and of `batch --dry-run`.
void ShowRecord(std::ostream& out, std::string_view name, const TaggerModule::MP3Tag& tag,
                const std::vector<std::string>& warnings);

}  // namespace VarnelloCli
