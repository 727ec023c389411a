/*
 * Keeps the list of file name formats in a settings store as UTF-8, while callers work in UTF-16.
 * Each function reads or writes the store it is given and keeps no copy, so a front end's own list
 * has to be updated from the result of an add. Adding goes through one function that turns the
 * store's three outcomes into what the caller should show; the plain true or false form is built
 * on it.
 */
#include "batch/Formats.h"

#include "platform/Settings.h"
#include "platform/Utf.h"

#include <algorithm>
#include <string>

namespace TaggerModule {

// Keys "0" to "19", in key order. Keys 15 to 18 repeat keys 5 to 8.
const std::array<std::u16string_view, 20> DefaultFormats = {
    u"%Artist% - %Title%",
    u"%Artist% - %Title% - %Album%",
    u"%Artist% - ## - %Title%",
    u"%Artist% - %Title% - ##",
    u"%Artist% - %Title% - ## - %Album%",
    u"(%Artist%) - %Title%",
    u"(%Artist%) - %Title% - %Album%",
    u"(%Artist%) - ## - %Title%",
    u"(%Artist%) - %Title% - ##",
    u"(%Artist%) - %Title% - ## - %Album%",
    u"%Artist% - (%Title%)",
    u"%Artist% - (%Title%) - %Album%",
    u"%Artist% - [##] - %Title%",
    u"%Artist% - %Title% - [##]",
    u"%Artist% - %Title% - [##] - %Album%",
    u"(%Artist%) - %Title%",
    u"(%Artist%) - %Title% - %Album%",
    u"(%Artist%) - ## - %Title%",
    u"(%Artist%) - %Title% - ##",
    u"%Artist% - %Title% - %Year% - %Album% - %Comment%",
};

bool WriteDefaultFormats(Platform::SettingsStore& store, std::string* message)
{
    Platform::SettingsStore::Entries entries;
    entries.reserve(DefaultFormats.size());
    // The array index becomes the key, so order matters: index 3 is saved as "3" with "%Artist% -
    // %Title% - ##".
    for (std::size_t key = 0; key < DefaultFormats.size(); ++key)
        entries.emplace_back(std::to_string(key), Platform::EncodeUtf8(DefaultFormats[key]));
    return store.SaveMany(AppTitle, FormatsSection, entries, message);
}

std::vector<std::u16string> ListFormats(Platform::SettingsStore& store)
{
    std::vector<std::u16string> formats;
    const auto entries = store.List(AppTitle, FormatsSection);
    // A store edited by other means may hold more than list positions can count.
    const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(MaxFormats));
    formats.reserve(count);
    // Keys are dropped, so a position here need not equal the stored key. Of 40000 entries the
    // first 32767 are returned.
    for (std::size_t i = 0; i < count; ++i)
        formats.push_back(Platform::DecodeUtf8(entries[i].second));
    return formats;
}

bool AddFormat(Platform::SettingsStore& store, std::u16string_view format, std::string* message)
{
    // A format kept only for this run counts as false here too, although it was added.
    return AddFormatWithResult(store, format, message) == AddFormatResult::Added;
}

AddFormatResult AddFormatWithResult(Platform::SettingsStore& store, std::u16string_view format,
                                    std::string* message)
{
    std::string why;
    // Nothing here looks for an equal format already stored.
    switch (store.SaveAtCountOutcome(AppTitle, FormatsSection, Platform::EncodeUtf8(format), MaxFormats, &why)) {
    case Platform::SaveOutcome::Saved:
        return AddFormatResult::Added;
    case Platform::SaveOutcome::KeptForThisRun:
        if (message)
            *message = why;
        return AddFormatResult::AddedForThisRun;
    case Platform::SaveOutcome::Refused:
        break;
    }
    // The store's own reason is not passed on for a refusal; this text replaces it.
    if (message)
        *message = "the list already holds " + std::to_string(MaxFormats) + " formats, the most it can hold";
    return AddFormatResult::Refused;
}

}  // namespace TaggerModule
