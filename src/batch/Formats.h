#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class SettingsStore;
}

namespace TaggerModule {

inline constexpr std::string_view AppTitle = "Varnello";
inline constexpr std::string_view FormatsSection = "Formats";
inline constexpr int MaxFormats = 32767;

extern const std::array<std::u16string_view, 20> DefaultFormats;

// Rewrites keys "0" to "19" with the defaults. False (with a message) when the
// store cannot be written.
bool WriteDefaultFormats(Platform::SettingsStore& store, std::string* message = nullptr);

// The stored formats, in store order; never more than MaxFormats.
std::vector<std::u16string> ListFormats(Platform::SettingsStore& store);

// Stores a format under the key that is the number of entries, as one locked
// step. False (with a message) when the store is full or cannot be written.
bool AddFormat(Platform::SettingsStore& store, std::u16string_view format, std::string* message = nullptr);

enum class AddFormatResult {
    Added,
    AddedForThisRun,  // the store could not be written: list it, and tell the message
    Refused,          // the list is full: nothing changed, do not list it
};

// AddFormat, telling the front end whether to append the format to its list.
AddFormatResult AddFormatWithResult(Platform::SettingsStore& store, std::u16string_view format,
                                    std::string* message = nullptr);

inline constexpr int EnterKey = 13;

// Whether a key press in the format box adds its text: Enter, with no list
// entry selected (an entry picked from the list is never added again).
constexpr bool KeyAddsFormat(int keyCode, int selectedIndex)
{
    return keyCode == EnterKey && selectedIndex == -1;
}

}  // namespace TaggerModule
