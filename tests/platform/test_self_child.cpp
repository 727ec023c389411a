// The test programs' own child processes: what a child routine says, how it
// ends, its arguments and environment, and the hand-over with its parent.

#include "support/Fixtures.h"
#include "support/SelfChild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestSupport::SelfChild;
using TestSupport::SelfChildFailure;

// An empty text is the report of success; SelfChildFailure hands it to the parent unchanged.
VARNELLO_CHILD_ROUTINE(SelfChildHolds)
{
    return "";
}

VARNELLO_CHILD_ROUTINE(SelfChildSaysWhat)
{
    return "wrong: " + child.args.at(0);
}

VARNELLO_CHILD_ROUTINE(SelfChildThrows)
{
    throw std::runtime_error("thrown " + child.args.at(0));
}

// _Exit ends the process before the routine can return a text, so the parent's words have to come
// from the exit code: argument "3" reads as "child exited with code 3".
VARNELLO_CHILD_ROUTINE(SelfChildExits)
{
    std::_Exit(std::atoi(child.args.at(0).c_str()));
}

// The brackets show where each argument begins and ends, so empty ones and outer blanks cannot get
// lost in the report: {"", "a", ""} becomes "[][a][]".
VARNELLO_CHILD_ROUTINE(SelfChildEchoes)
{
    std::string all;
    for (const std::string& a : child.args)
        all += "[" + a + "]";
    return all;
}

VARNELLO_CHILD_ROUTINE(SelfChildReadsEnvironment)
{
    const char* value = std::getenv(child.args.at(0).c_str());
    // getenv gives null for an unset name, from which no string may be built. The marker also
    // keeps unset apart from set but empty.
    return value ? value : "<unset>";
}

// Tells, waits to be let go, then reports the file the parent wrote meanwhile.
VARNELLO_CHILD_ROUTINE(SelfChildWaits)
{
    child.Tell("ready " + child.args.at(0));
    child.WaitForRelease();
    return TestSupport::ReadAll(child.args.at(1));
}

struct EndCase {
    const char* name;
    const char* routine;
    std::string argument;
    std::string expected;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class SelfChildEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SelfChildEnd, ReportsInTheChildsOwnWords)
{
    EXPECT_EQ(SelfChildFailure(GetParam().routine, {GetParam().argument}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, SelfChildEnd,
    ::testing::Values(EndCase{"Holds", "SelfChildHolds", "x", ""},
                      EndCase{"SaysWhatFailed", "SelfChildSaysWhat", "title", "wrong: title"},
                      EndCase{"Throws", "SelfChildThrows", "here", "exception: thrown here"},
                      EndCase{"ExitsOnItsOwn", "SelfChildExits", "3", "child exited with code 3"},
                      EndCase{"UnknownRoutine", "SelfChildNoSuchRoutine", "x",
                              "no child routine named SelfChildNoSuchRoutine"}),
    [](const auto& info) { return info.param.name; });

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

class SelfChildArguments : public ::testing::TestWithParam<ArgumentsCase> {};

// Arguments arrive byte for byte, however a command line would have to quote them.
TEST_P(SelfChildArguments, ArriveUnchanged)
{
    std::string expected;
    for (const std::string& a : GetParam().args)
        expected += "[" + a + "]";
    EXPECT_EQ(SelfChildFailure("SelfChildEchoes", GetParam().args), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, SelfChildArguments,
    ::testing::Values(ArgumentsCase{"None", {}}, ArgumentsCase{"Empty", {"", "a", ""}},
                      ArgumentsCase{"Spaces", {"two words", " lead", "trail "}},
                      ArgumentsCase{"QuotesAndBackslashes", {"say \"hi\"", "C:\\dir\\", "\\\\\"", "a\\b"}},
                      ArgumentsCase{"OutsideTheAnsiCodePage", {"\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x8E\xB5"}}),
    [](const auto& info) { return info.param.name; });

TEST(SelfChild, InheritsTheEnvironment)
{
    // Set before the child starts, because a process gets its environment when it is created. It
    // is removed again before the check, so later tests in this process do not see it.
    TestSupport::SetEnvironment("VARNELLO_SELF_CHILD_TEST", "inherited \xCE\xB1");
    const std::string got = SelfChildFailure("SelfChildReadsEnvironment", {"VARNELLO_SELF_CHILD_TEST"});
    TestSupport::UnsetEnvironment("VARNELLO_SELF_CHILD_TEST");
    EXPECT_EQ(got, "inherited \xCE\xB1");
}

TEST(SelfChild, WaitsUntilReleased)
{
    TestSupport::TempDir dir;
    const std::string file = dir / "written while the child waited";
    SelfChild child("SelfChildWaits", {"one", file});
    EXPECT_EQ(child.Next(), "ready one");
    // The child has told its first message but is not released until Finish, so the file is
    // complete when it reads. A child that did not wait could find no file here.
    TestSupport::WriteAll(file, "after the hand-over");
    EXPECT_EQ(child.Finish(), "after the hand-over");
}

TEST(SelfChild, KilledWhileWaitingEndsAbnormally)
{
    TestSupport::TempDir dir;
    SelfChild child("SelfChildWaits", {"two", dir / "never read"});
    // Reading this message first makes sure the routine is running and has got as far as its wait;
    // without it the kill could land before the routine began.
    ASSERT_EQ(child.Next(), "ready two");
    child.Kill();
    EXPECT_EQ(child.Finish(), "child was killed");
    // Once the child is gone Next gives nullopt instead of waiting for a message that cannot come.
    EXPECT_EQ(child.Next(), std::nullopt);
}

TEST(SelfChild, EndingWithoutTellingGivesNothingNext)
{
    SelfChild child("SelfChildSaysWhat", {"late"});
    // The text a routine returns is not a told message: Next passes it over and gives nullopt, and
    // Finish still delivers it.
    EXPECT_EQ(child.Next(), std::nullopt);
    EXPECT_EQ(child.Finish(), "wrong: late");
}

}  // namespace
