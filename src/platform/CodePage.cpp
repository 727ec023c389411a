#include "platform/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace Platform {
namespace {

constexpr std::array<int, 10> Supported = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};

// One byte decoded by iconv, or 0xFFFF when the code page leaves it undefined.
// Hebrew and Vietnamese decoders hold base letters back to combine them, so
// every byte is flushed on its own.
char16_t DecodeByte(iconv_t cd, std::uint8_t byte)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    char out[16];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return 0xFFFF;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return 0xFFFF;
    const std::size_t produced = sizeof out - outLeft;
    if (produced != 2)
        return 0xFFFF;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

}  // namespace

CodePage::CodePage(int number) : number_(number)
{
    const std::string name = "CP" + std::to_string(number);
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("code page " + name + " is not available from iconv");

    std::array<bool, 256> defined{};
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = DecodeByte(cd, static_cast<std::uint8_t>(b));
        defined[b] = ch != 0xFFFF;
        toChar_[b] = ch;
    }
    iconv_close(cd);

    auto taken = [&](char16_t ch) {
        for (int b = 0; b < 256; ++b)
            if (defined[b] && toChar_[b] == ch)
                return true;
        return false;
    };
    for (int b = 0; b < 256; ++b) {
        if (defined[b])
            continue;
        char16_t ch = static_cast<char16_t>(b);
        if (taken(ch))
            ch = static_cast<char16_t>(0xF700 + b);
        toChar_[b] = ch;
        defined[b] = true;
    }

    latin_.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = toChar_[b];
        if (ch < 0x100)
            latin_[ch] = static_cast<std::int16_t>(b);
        else
            other_.emplace_back(ch, static_cast<std::uint8_t>(b));
    }
    std::sort(other_.begin(), other_.end());
}

bool CodePage::ToByteAbove(char16_t ch, std::uint8_t& byte) const
{
    auto it = std::lower_bound(other_.begin(), other_.end(), std::pair<char16_t, std::uint8_t>(ch, 0));
    if (it == other_.end() || it->first != ch)
        return false;
    byte = it->second;
    return true;
}

bool CodePage::CanEncode(std::u16string_view text) const
{
    std::uint8_t b;
    for (char16_t ch : text) {
        if (!ToByte(ch, b))
            return false;
    }
    return true;
}

const CodePage* CodePage::Find(int number)
{
    const auto index = std::find(Supported.begin(), Supported.end(), number) - Supported.begin();
    if (index == static_cast<long>(Supported.size()))
        return nullptr;
    static std::array<std::once_flag, Supported.size()> once;
    static std::array<const CodePage*, Supported.size()> pages{};
    std::call_once(once[index], [&] { pages[index] = new CodePage(number); });
    return pages[index];
}

namespace {
std::atomic<const CodePage*> active{nullptr};
}

const CodePage& ActiveCodePage()
{
    const CodePage* page = active.load(std::memory_order_acquire);
    if (!page) {
        page = CodePage::Find(1252);
        active.store(page, std::memory_order_release);
    }
    return *page;
}

void SetActiveCodePage(const CodePage& codePage)
{
    active.store(&codePage, std::memory_order_release);
}

bool SelectCodePageFromEnvironment(std::string& message)
{
    const char* value = std::getenv("VARNELLO_CODEPAGE");
    if (!value || !*value) {
        SetActiveCodePage(*CodePage::Find(1252));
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
                  "' (supported: 874, 1250 to 1258)";
        return false;
    }
    SetActiveCodePage(*page);
    return true;
}

}  // namespace Platform
