#include "batch/Formats.h"

#include "platform/Settings.h"
#include "platform/Utf.h"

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
    for (std::size_t key = 0; key < DefaultFormats.size(); ++key)
        entries.emplace_back(std::to_string(key), Platform::EncodeUtf8(DefaultFormats[key]));
    return store.SaveMany(AppTitle, FormatsSection, entries, message);
}

std::vector<std::u16string> ListFormats(Platform::SettingsStore& store)
{
    std::vector<std::u16string> formats;
    const auto entries = store.List(AppTitle, FormatsSection);
    formats.reserve(entries.size());
    for (const auto& entry : entries)
        formats.push_back(Platform::DecodeUtf8(entry.second));
    return formats;
}

bool AddFormat(Platform::SettingsStore& store, std::u16string_view format, std::string* message)
{
    std::string why;
    if (store.SaveAtCount(AppTitle, FormatsSection, Platform::EncodeUtf8(format), MaxFormats, &why))
        return true;
    if (message)
        *message = why;
    return false;
}

}  // namespace TaggerModule
