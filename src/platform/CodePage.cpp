#include "platform/CodePage.h"

#include "platform/CodePageTables.h"
#include "platform/Utf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace Platform {
namespace {

constexpr const auto& Supported = SupportedCodePages;

constexpr bool TablesMatchSupported()
{
    for (std::size_t i = 0; i < Supported.size(); ++i) {
        if (CodePageData::Tables[i].Number != Supported[i])
            return false;
    }
    return CodePageData::Tables.size() == Supported.size();
}
static_assert(TablesMatchSupported(), "scripts/gen-codepages.py writes the supported code pages in their order");

constexpr bool TablesKeepAscii()
{
    for (const auto& table : CodePageData::Tables) {
        for (char16_t b = 0; b < CodePage::AsciiEnd; ++b) {
            if (table.Chars[b] != b)
                return false;
        }
    }
    return true;
}
static_assert(TablesKeepAscii(), "the ASCII fast paths of trailer text take every code page to keep ASCII as is");

// The number must be a supported one, since the search result is used unchecked. The first
// assertion above ensures that each supported number has a table.
const CodePageData::Table& TableOf(int number)
{
    return *std::find_if(CodePageData::Tables.begin(), CodePageData::Tables.end(),
                         [number](const CodePageData::Table& t) { return t.Number == number; });
}

}  // namespace

CodePage::CodePage(int number) : number_(number)
{
    const auto& chars = TableOf(number).Chars;
    std::array<bool, 256> defined{};
    for (int b = 0; b < 256; ++b) {
        defined[b] = chars[b] != CodePageData::Undefined;
        toChar_[b] = chars[b];
    }

    auto taken = [&](char16_t ch) {
        for (int b = 0; b < 256; ++b)
            if (defined[b] && toChar_[b] == ch)
                return true;
        return false;
    };
    // Gives every undefined byte a character of its own, so that any byte survives a trip to text
    // and back. Byte 0x81 becomes U+0081, or U+F781 when another byte already maps to U+0081.
    // Marking it defined lets later bytes see that the character is taken.
    for (int b = 0; b < 256; ++b) {
        if (defined[b])
            continue;
        char16_t ch = static_cast<char16_t>(b);
        if (taken(ch))
            ch = static_cast<char16_t>(0xF700 + b);
        toChar_[b] = ch;
        defined[b] = true;
    }

    // -1 marks a character that no byte stands for.
    latin_.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = toChar_[b];
        if (ch < 0x100)
            latin_[ch] = static_cast<std::int16_t>(b);
        else
            other_.emplace_back(ch, static_cast<std::uint8_t>(b));
    }
    // The pairs were added in byte order; the binary search in ToByteAbove needs them in character
    // order.
    std::sort(other_.begin(), other_.end());
}

bool CodePage::ToByteAbove(char16_t ch, std::uint8_t& byte) const
{
    // Byte 0 is the lowest partner a character can have, so the search lands on the character's
    // own pair if there is one.
    auto it = std::lower_bound(other_.begin(), other_.end(), std::pair<char16_t, std::uint8_t>(ch, 0));
    if (it == other_.end() || it->first != ch)
        return false;
    byte = it->second;
    return true;
}

bool CodePage::CanEncode(std::u16string_view text) const
{
    // Most tag text is ASCII, which every supported code page holds as is:
    // no lookup at all.
    if (Platform::UnitsJoined(text) < AsciiEnd)
        return true;
    std::uint8_t b;
    for (char16_t ch : text) {
        if (!ToByte(ch, b))
            return false;
    }
    return true;
}

// Returns null for an unsupported number. Pages are never deleted, so a returned pointer stays
// valid for the rest of the run.
const CodePage* CodePage::Find(int number)
{
    const auto index = std::find(Supported.begin(), Supported.end(), number) - Supported.begin();
    if (index == static_cast<long>(Supported.size()))
        return nullptr;
    static std::array<std::once_flag, Supported.size()> once;
    static std::array<const CodePage*, Supported.size()> pages{};
    // One flag per page: threads asking for the same page wait for a single construction, while
    // other pages are not held up.
    std::call_once(once[index], [&] { pages[index] = new CodePage(number); });
    return pages[index];
}

namespace {
// Null until a page is set or first asked for.
std::atomic<const CodePage*> active{nullptr};
}

const CodePage& ActiveCodePage()
{
    const CodePage* page = active.load(std::memory_order_acquire);
    if (!page) {
        page = CodePage::Find(SystemCodePageNumber());
        active.store(page, std::memory_order_release);
    }
    return *page;
}

// Stores only the address, so the page must outlive its use as the active one; pages from Find do.
void SetActiveCodePage(const CodePage& codePage)
{
    active.store(&codePage, std::memory_order_release);
}

bool SelectCodePageFromEnvironment(std::string& message)
{
    const char* value = std::getenv("VARNELLO_CODEPAGE");
    if (!value || !*value) {
        SetActiveCodePage(*CodePage::Find(SystemCodePageNumber()));
        return true;
    }
    std::string text = value;
    if (text.size() > 2 && (text.rfind("CP", 0) == 0 || text.rfind("cp", 0) == 0))
        text = text.substr(2);
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Checked against the range of int: a larger number must not wrap round to a supported one.
    const bool isNumber = errno == 0 && end && *end == '\0' && !text.empty() && number > 0 &&
                          number <= std::numeric_limits<int>::max();
    const CodePage* page = isNumber
                               ? CodePage::Find(static_cast<int>(number))
                               : nullptr;
    if (!page) {
        message = std::string("unsupported code page in VARNELLO_CODEPAGE: '") + value +
                  "' (supported: 874, 1250 to 1258, 28591)";
        return false;
    }
    SetActiveCodePage(*page);
    return true;
}

}  // namespace Platform
