// The effective user is asked of the system once per process; a forked
// child that becomes another user must see its new self, or the link rule
// and the journal's trust would judge by the parent's.

#ifndef _WIN32

#include "platform/PosixSupport.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(EffectiveUser, IsTheSystemsAnswer)
{
    EXPECT_EQ(Platform::Posix::EffectiveUser(), ::geteuid());
    EXPECT_EQ(Platform::Posix::EffectiveUser(), ::geteuid()) << "asked a second time";
}

TEST(EffectiveUser, AChildThatBecameAnotherUserSeesItsNewSelf)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    ASSERT_EQ(Platform::Posix::EffectiveUser(), 0u);  // known in the parent before the fork
    const std::string failure = TestSupport::ChildFailure(
        [] {
            const uid_t seen = Platform::Posix::EffectiveUser();
            return seen == TestSupport::NobodyId ? std::string()
                                                 : "the child took itself for user " + std::to_string(seen);
        },
        true);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Platform::Posix::EffectiveUser(), 0u) << "the parent is still root";
}

}  // namespace

#endif  // !_WIN32
