// Every command that writes tags keeps an undo journal in the user's state
// directory. Tests must never write into the real one: each test program
// gets a private state directory, inherited by the executables it starts.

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
        std::string pattern = (std::filesystem::temp_directory_path() / "varnello-state-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        // Reachable by a child that drops to an unprivileged user.
        std::filesystem::permissions(path_, std::filesystem::perms::all);
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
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
