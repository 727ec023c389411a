/*
 * Checks the list of file name formats as it lives in a settings store, one entry per numbered
 * key. WriteDefaultFormats fills keys 0 to 19 at every start, AddFormat appends under a key taken
 * from the number of entries, and ListFormats reads the list back in the store's order. The tests
 * work on a settings file in a temporary directory and reopen it to play a later start. They also
 * cover keys written by other means, a full list and a directory that refuses new files.
 */
#include "batch/Formats.h"

#include "platform/Settings.h"
#include "platform/SettingsFormat.h"

#include "support/Fixtures.h"
#ifdef _WIN32
#include "support/WindowsAccess.h"
#endif

#include <gtest/gtest.h>

namespace {

using namespace TaggerModule;
using Entries = Platform::SettingsStore::Entries;
using TestSupport::TempDir;

// Written out here rather than taken from DefaultFormats, so that a change there shows up. The
// position is the key, so order matters. Entries 15 to 18 repeat 5 to 8 on purpose of the
// comparison: the list is not freed of duplicates, and dropping them would shift the later keys.
const std::vector<std::u16string> Defaults = {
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

std::vector<std::u16string> Plus(std::vector<std::u16string> list, std::initializer_list<std::u16string> more)
{
    list.insert(list.end(), more);
    return list;
}

// The members initialize in the order declared, and each needs the one before: path is built from
// dir, and store is opened on path.
class FormatList : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "Varnello/settings.ini";
    std::unique_ptr<Platform::SettingsStore> store = Platform::OpenSettingsFile(path);

    // Gives the keys in the order the store lists them, unsorted; the test with foreign keys
    // relies on that.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (const auto& e : store->List(AppTitle, FormatsSection))
            keys.push_back(e.first);
        return keys;
    }
    // A later start of the program: the defaults again, then the list.
    std::vector<std::u16string> Restart()
    {
        auto next = Platform::OpenSettingsFile(path);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(WriteDefaultFormats(*next));
        return ListFormats(*next);
    }
};

TEST_F(FormatList, FirstStartListsTheTwentyDefaultsInKeyOrder)
{
    std::string message;
    ASSERT_TRUE(WriteDefaultFormats(*store, &message)) << message;
    EXPECT_EQ(ListFormats(*store), Defaults);
    std::vector<std::string> expectedKeys;
    for (int k = 0; k < 20; ++k)
        expectedKeys.push_back(std::to_string(k));
    EXPECT_EQ(Keys(), expectedKeys);
    // Fatal on a mismatch, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(DefaultFormats.size(), Defaults.size());
    for (std::size_t k = 0; k < Defaults.size(); ++k)
        EXPECT_EQ(DefaultFormats[k], Defaults[k]) << k;
}

// Enter with no entry selected, as the box hands it to AddFormat.
struct AddCase {
    const char* name;
    std::vector<std::u16string> typed;
    std::vector<std::u16string> addedAfterDefaults;
    friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }
};

// FormatList already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FormatAdd : public FormatList, public ::testing::WithParamInterface<AddCase> {};

TEST_P(FormatAdd, StoresUnderTheNextKeysAndListsAfterTheDefaults)
{
    ASSERT_TRUE(WriteDefaultFormats(*store));
    for (const auto& text : GetParam().typed)
        ASSERT_TRUE(AddFormat(*store, text));
    std::vector<std::u16string> all = Defaults;
    all.insert(all.end(), GetParam().addedAfterDefaults.begin(), GetParam().addedAfterDefaults.end());
    EXPECT_EQ(ListFormats(*store), all);
    // The keys must run without a gap: the first format added to the twenty defaults goes under
    // "20", a second under "21".
    const auto keys = Keys();
    for (std::size_t k = 0; k < keys.size(); ++k)
        EXPECT_EQ(keys[k], std::to_string(k));
    // They stay for later starts, after the defaults, in the order of adding.
    EXPECT_EQ(Restart(), all);
}

// Nothing typed is refused, merged or trimmed: empty text, duplicates and blanks count as entries.
// AnyText holds characters that have a meaning in an ini file, such as the equals sign, brackets
// and a line break, and must come back unchanged after a restart.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatAdd,
    ::testing::Values(AddCase{"One", {u"%Album% - %Title%"}, {u"%Album% - %Title%"}},
                      AddCase{"SameTextTwice", {u"%Title%", u"%Title%"}, {u"%Title%", u"%Title%"}},
                      AddCase{"EqualToADefault", {u"%Artist% - %Title%"}, {u"%Artist% - %Title%"}},
                      AddCase{"Empty", {u""}, {u""}},
                      AddCase{"AnyText", {u"a=b\n[c]\\ \u00e9\u20ac ", u"  "}, {u"a=b\n[c]\\ \u00e9\u20ac ", u"  "}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* label;
    int keyCode;
    int selectedIndex;
    bool adds;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }
};

class FormatKey : public FormatList, public ::testing::WithParamInterface<KeyCase> {};

// The box's key-press handler: only Enter with no entry selected stores anything.
TEST_P(FormatKey, StoresOnlyOnEnterWithNothingSelected)
{
    ASSERT_TRUE(WriteDefaultFormats(*store));
    if (KeyAddsFormat(GetParam().keyCode, GetParam().selectedIndex)) {
        EXPECT_EQ(AddFormatWithResult(*store, u"typed"), AddFormatResult::Added);
    }
    // Compared for the keys that add nothing as well, so a wrong answer from KeyAddsFormat fails
    // in either direction.
    EXPECT_EQ(ListFormats(*store), GetParam().adds ? Plus(Defaults, {u"typed"}) : Defaults);
}

// An index of -1 means no selection, and 13 is Enter. KeyAddsFormat gets nothing but the two
// numbers, so index 21 need not exist in the list of twenty.
INSTANTIATE_TEST_SUITE_P(Keys, FormatKey,
                         ::testing::Values(KeyCase{"EnterNothingSelected", 13, -1, true},
                                           KeyCase{"EnterFirstSelected", 13, 0, false},
                                           KeyCase{"EnterLaterSelected", 13, 21, false},
                                           KeyCase{"OtherKey", 'a', -1, false},
                                           KeyCase{"LineFeed", 10, -1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FormatList, DefaultsReplaceWhatOtherMeansWroteUnderTheirKeys)
{
    ASSERT_TRUE(WriteDefaultFormats(*store));
    ASSERT_TRUE(AddFormat(*store, u"mine"));
    ASSERT_TRUE(store->Save(AppTitle, FormatsSection, "7", "tampered"));
    ASSERT_TRUE(store->Save(AppTitle, FormatsSection, "0", ""));
    // Keys 7 and 0 get their defaults back, while "mine", stored under "20", is outside the
    // defaults' range and survives.
    EXPECT_EQ(Restart(), Plus(Defaults, {u"mine"}));
}

TEST_F(FormatList, ForeignKeysOnlyCountTowardsTheNextKey)
{
    // Written by other means before the first start.
    ASSERT_TRUE(store->SaveMany(AppTitle, FormatsSection, {{"a", "x"}, {"7", "y"}, {"21", "z"}}));
    ASSERT_TRUE(WriteDefaultFormats(*store));
    // a, 7, 21, then 0-6 and 8-19: "7" kept its place and took the default.
    const auto keys = Keys();
    // Three foreign entries and twenty defaults share the key "7": 3 + 20 - 1 = 22.
    ASSERT_EQ(keys.size(), 22u);
    EXPECT_EQ(keys[0], "a");
    EXPECT_EQ(keys[1], "7");
    EXPECT_EQ(keys[2], "21");
    EXPECT_EQ(keys[3], "0");
    // The list follows the store's order, not the numbers: position 1 belongs to key "7" and so
    // shows default 7.
    EXPECT_EQ(ListFormats(*store)[1], Defaults[7]);

    ASSERT_TRUE(AddFormat(*store, u"new"));
    EXPECT_EQ(Keys().size(), 23u);
    // The key is the number of entries before the add, 22. The highest key plus one would give the
    // same here; the step with "24" below tells the two rules apart.
    EXPECT_EQ(Keys().back(), "22");

    // With 24 entries the next key is "24", which exists: its value is replaced in place.
    ASSERT_TRUE(store->Save(AppTitle, FormatsSection, "24", "taken"));
    ASSERT_TRUE(AddFormat(*store, u"over"));
    const auto listed = store->List(AppTitle, FormatsSection);
    ASSERT_EQ(listed.size(), 24u);
    EXPECT_EQ(listed.back(), (std::pair<std::string, std::string>{"24", "over"}));
}

TEST_F(FormatList, AFullListRefusesOneMoreAndChangesNothing)
{
    // Fills the keys 0 to 32766, which is exactly MaxFormats entries.
    Entries many;
    for (int k = 0; k < MaxFormats; ++k)
        many.emplace_back(std::to_string(k), "f" + std::to_string(k));
    ASSERT_TRUE(store->SaveMany(AppTitle, FormatsSection, many));
    const std::string before = TestSupport::ReadAll(path);
    std::string message;
    EXPECT_FALSE(AddFormat(*store, u"one too many", &message));
    EXPECT_EQ(message, "the list already holds 32767 formats, the most it can hold");
    EXPECT_EQ(AddFormatWithResult(*store, u"one too many"), AddFormatResult::Refused);
    EXPECT_EQ(TestSupport::ReadAll(path), before);
    EXPECT_EQ(ListFormats(*store).size(), static_cast<std::size_t>(MaxFormats));

    // One more written by other means is stored, but never listed.
    ASSERT_TRUE(store->Save(AppTitle, FormatsSection, "32767", "beyond"));
    // The store now holds one entry more than MaxFormats. The list stops at the limit, so its last
    // entry is still the one under key 32766.
    const auto listed = ListFormats(*store);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(MaxFormats));
    EXPECT_EQ(listed.back(), u"f32766");
}

TEST_F(FormatList, AStoreThatCannotBeWrittenStillListsForThisRun)
{
    std::filesystem::create_directories(dir / "Varnello");
    // Reports by number because it may run in a child process, where a failed expectation would
    // not reach this one: 1 for the defaults, 2 for the added format, 3 for the list, 0 for
    // success. All three calls share one process, as the formats are kept only for this run.
    const auto check = [&] {
        std::string message;
        if (WriteDefaultFormats(*store, &message) || message.empty())
            return 1;
        if (AddFormatWithResult(*store, u"typed", &message) != AddFormatResult::AddedForThisRun)
            return 2;
        return ListFormats(*store) == Plus(Defaults, {u"typed"}) ? 0 : 3;
    };
#ifdef _WIN32
    // No new file in the directory: a deny ACE, which holds for this process too.
    VARNELLO_DENY_OR_SKIP(readOnly, dir / "Varnello", TestSupport::Denied::Write);
    const int code = check();
#else
    // Replaces the whole mode: the directory can still be read and entered, but nobody has the
    // right to create a file in it.
    std::filesystem::permissions(dir / "Varnello", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec |
                                                        std::filesystem::perms::others_read |
                                                        std::filesystem::perms::others_exec);
    const int code = TestSupport::RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
