// The ID3v2 and APE reading, TagLib included, on arbitrary bytes: the first
// byte chooses whether an ID3v1 trailer is taken to end the file and how far
// the file reaches past the bytes given (zeros up to 2 GiB and more), the
// rest is the file. Whatever the bytes, the read ends without a crash, never
// reads much more than the tags' bytes, and the records made from what it
// found are whole.

#include "FuzzInput.h"
#include "othertags/TagBytes.h"

#include "othertags/OtherTags.h"
#include "othertags/TagRecord.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <string>

using FuzzSupport::FuzzInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t choice = in.U8();
    const auto rest = in.Rest();
    const std::string bytes(rest.begin(), rest.end());
    // Past the bytes: nothing, a few KiB of zeros, or 2 GiB and a little.
    const std::uint64_t reach[] = {0, 4096, (2ull << 30) + 77};
    const std::uint64_t fileSize = bytes.size() + reach[(choice >> 1) % 3];
    TagBytes::CountingFile file(bytes, fileSize);

    TaggerModule::OtherTags tags;
    // A file in memory cannot fail a read.
    FUZZ_CHECK(TaggerModule::ReadOtherTags(file, (choice & 1) != 0, tags) == Platform::Error::None);
    // What the tags found declare (each at most MaxTagBytes), the start of
    // the file read at once, the APE footer: never the rest of a large file.
    std::uint64_t declared = 0;
    for (const TaggerModule::OtherTag& tag : tags.tags)
        declared += std::min(tag.size, TaggerModule::MaxTagBytes + 64);
    FUZZ_CHECK(file.bytesRead <= 2 * declared + 4 * bytes.size() + 3 * 4096 + 1024);
    std::optional<TaggerModule::OtherTag> id3v2;
    TaggerModule::ReadId3v2Tag(file, id3v2);

    // The direct reading of the common tags gives what TagLib gives.
    TagBytes::CountingFile again(bytes, fileSize);
    TaggerModule::OtherTags byTagLib;
    FUZZ_CHECK(TaggerModule::ReadOtherTags(again, (choice & 1) != 0, byTagLib, true,
                                           TaggerModule::ReadWay::TagLibAlone) == Platform::Error::None);
    FUZZ_CHECK(byTagLib.tags.size() == tags.tags.size());
    for (std::size_t i = 0; i < tags.tags.size(); ++i) {
        const TaggerModule::OtherTagFields& a = tags.tags[i].fields;
        const TaggerModule::OtherTagFields& b = byTagLib.tags[i].fields;
        FUZZ_CHECK(tags.tags[i].error == byTagLib.tags[i].error);
        FUZZ_CHECK(a.title == b.title && a.artist == b.artist && a.album == b.album && a.year == b.year);
        FUZZ_CHECK(a.comment == b.comment && a.genre == b.genre && a.track == b.track);
    }

    Platform::SetActiveCodePage(*Platform::CodePage::Find((choice & 8) ? 1251 : 1252));
    for (const TaggerModule::OtherTag& tag : tags.tags) {
        FUZZ_CHECK(tag.error == Platform::Error::None || tag.fields.Empty());
        TaggerModule::TagRecordOptions options;
        options.bTruncLastSpace = (choice & 16) != 0;
        options.bTrimSpaces = (choice & 32) != 0;
        options.transliterate = (choice & 64) != 0;
        bool genreSet = false;
        std::vector<std::string> warnings;
        const TaggerModule::MP3Tag record = TaggerModule::RecordFromTag(tag.fields, options, genreSet, &warnings);
        FUZZ_CHECK(record.Genre >= 0 && record.Genre <= 255);
        if (id3v2)
            TaggerModule::AddId3v2Disagreements(*id3v2, record, genreSet, warnings);
    }
    return 0;
}
