// The test programs' main: GoogleTest's, except when the program was started
// as a child of one of its own tests (see SelfChild.h).

#include "support/SelfChild.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (const auto code = TestSupport::RunChildRoutineIfAsked(argc, argv))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
