#pragma once

// A piece of a test run in a new process of the test program itself, on both
// systems (Windows has no fork): the test registers a named child routine at
// namespace scope,
//
//     VARNELLO_CHILD_ROUTINE(HoldTheFile)
//     {
//         ... child.args, child.Tell("held"), child.WaitForRelease() ...
//         return "";  // or what went wrong
//     }
//
// and starts it with SelfChild or SelfChildFailure. The test program's main
// (TestMain.cpp) runs the routine instead of the tests when it is started as
// a child. A child inherits the environment, so it keeps the test program's
// private state directory.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// What a child routine has from the process that started it.
class ChildContext {
public:
    std::vector<std::string> args;  // UTF-8 on both systems

    // Sends text (one line) to the parent, which waits for it with SelfChild::Next.
    void Tell(const std::string& text) const;
    // Waits until the parent calls SelfChild::Release (or ends).
    void WaitForRelease() const;
};

// Returns empty when everything held, otherwise what went wrong.
using ChildRoutine = std::string (*)(const ChildContext& child);

// Adds a routine by its name, unique in the test program; for the macro.
bool RegisterChildRoutine(const char* name, ChildRoutine routine);

// The exit code when this process was started as a child, after running its
// routine; nothing when it was started to run the tests.
std::optional<int> RunChildRoutineIfAsked(int argc, char** argv);

// A running child: the routine named, with args, in a new process of this program.
class SelfChild {
public:
    SelfChild(const std::string& routine, const std::vector<std::string>& args = {});
    ~SelfChild();  // kills the child if it still runs
    SelfChild(const SelfChild&) = delete;
    SelfChild& operator=(const SelfChild&) = delete;

    // The next text the child told, or nothing when it ended first.
    std::optional<std::string> Next();
    // Lets a child waiting in WaitForRelease go on.
    void Release();
    // Ends the child at once, as a crash or the task manager would.
    void Kill();
    // Releases the child and waits for its end: empty when the routine said
    // everything held, otherwise its own words (its text, an exception, the
    // exit code or signal or exception it ended with, a start that failed),
    // or "child was killed" after Kill.
    std::string Finish();

    struct Process;

private:
    std::unique_ptr<Process> process_;
    std::string failure_;  // why it could not be started or read
    bool finished_ = false;
};

// Starts the routine, waits for it and returns what SelfChild::Finish does.
std::string SelfChildFailure(const std::string& routine, const std::vector<std::string>& args = {});

}  // namespace TestSupport

#define VARNELLO_CHILD_ROUTINE(name)                                                                    \
    static std::string name##ChildRoutine(const ::TestSupport::ChildContext& child);                   \
    [[maybe_unused]] static const bool name##ChildRoutineRegistered =                                  \
        ::TestSupport::RegisterChildRoutine(#name, &name##ChildRoutine);                               \
    static std::string name##ChildRoutine([[maybe_unused]] const ::TestSupport::ChildContext& child)
