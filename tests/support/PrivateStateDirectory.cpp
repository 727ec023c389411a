// Every command that writes tags keeps an undo journal in the user's state
// directory. Tests must never write into the real one: each test program
// gets a private state directory, inherited by the executables it starts.

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

class PrivateStateDirectory final : public ::testing::Environment {
public:
    void SetUp() override
    {
        path_ = TestSupport::MakeTemporaryDirectory("varnello-state-").string();
        // Reachable by a child that drops to an unprivileged user.
        std::filesystem::permissions(path_, std::filesystem::perms::all);
#ifdef _WIN32
        // Set here, in the process: Wine takes neither from the Linux environment.
        ::_putenv_s("LOCALAPPDATA", path_.c_str());
        ::_putenv_s("APPDATA", path_.c_str());
#else
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
#endif
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::string path_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateStateDirectory);

}  // namespace
