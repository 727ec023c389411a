#pragma once

// A file's new name made from its tag by a name format: the tag text as a
// name (padding trimmed, the code page decoded, %Track% with two digits,
// %Genre% as its name), every folder and the name made safe for the file
// system, cut to its limit, the extension kept.

#include "pattern/NameFormat.h"
#include "platform/Rename.h"
#include "tag/MP3Tag.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// Why a file keeps its name.
enum class RenameSkip : std::uint8_t {
    None,
    NoTag,        // no ID3v1 tag to take a name from
    EmptyField,   // a keyword of the format is empty in the tag (`field` says which)
    NameTooLong,  // the extension alone fills the longest name
    TakenInRun,   // an earlier file of this run was given the same name
    Exists,       // another file has that name
};

// A format as the renamer reads it: keywords in any letter case, "/" for a
// folder. The text is kept with its pieces.
class RenameFormat {
public:
    explicit RenameFormat(std::u16string text);
    RenameFormat(const RenameFormat& other) : RenameFormat(other.text_) {}
    RenameFormat& operator=(const RenameFormat&) = delete;

    // Why the format cannot name files (empty when it can): one with
    // %Skip%, without any keyword, or whose last piece is a folder.
    std::string Problem() const;
    bool HasFolders() const { return hasFolders_; }
    const std::u16string& Text() const { return text_; }
    const std::vector<FormatToken>& Tokens() const { return tokens_; }

private:
    std::u16string text_;
    std::vector<FormatToken> tokens_;  // views of text_
    bool hasFolders_ = false;
};

struct NameFromTag {
    RenameSkip skip = RenameSkip::None;
    FormatPiece field = FormatPiece::Literal;  // with EmptyField
    std::vector<std::string> folders;          // native bytes, each one safe; only with a folder format
    std::string name;                          // native bytes, the extension as listed at its end
};

// The name (and folders) for a file listed as `listedName` with this tag.
NameFromTag MakeName(const RenameFormat& format, const MP3Tag& tag, std::string_view listedName,
                     Platform::NameRules rules);

// A field as a name takes it: up to its first NUL, without the spaces at
// either end; the track as "07", the genre as its name; empty when unset.
std::u16string FieldText(const MP3Tag& tag, FormatPiece piece);

// One folder, or a name with `extension` (native bytes, kept as they are) at
// its end, made safe for the rules and cut to Platform::NameLimit at a
// character boundary. Empty only when the extension alone is too long.
std::string SafeName(std::u16string_view text, std::string_view extension, Platform::NameRules rules);

// Whether two names differ at most in the letter case of ASCII letters.
bool SameLettersIgnoringCase(std::string_view a, std::string_view b);

// The extension of a listed name: from its last "." on, unless that begins it.
std::string_view ExtensionOf(std::string_view listedName);

}  // namespace TaggerModule
