/*
 * Runs a routine of the test program in a second process and carries its words back over a pipe.
 * The parent starts its own executable with a flag, the routine's name and the arguments; the
 * child finds the routine in a table filled before main, runs it, and sends framed messages
 * followed by one report frame. The parent reads those frames in order, and the end of the pipe
 * tells it that nothing more will come. Closing the child's standard input is the only signal the
 * parent sends apart from killing it. A failed start leaves no process object, and the stored
 * reason is returned at the finish.
 */
#include "support/SelfChild.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string_view>

#ifdef _WIN32
#include "platform/Utf.h"
#include "support/WindowsProcess.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace TestSupport {
namespace {

// The first argument that makes the test program a child: the routine's name follows.
constexpr std::string_view ChildFlag = "--varnello-child-routine";

// What the child sends on its standard output, each as kind, length, ':' and the text.
constexpr char ToldFrame = 'M';
// Sent once, after the routine has returned or thrown, so the parent treats it as the end of the
// messages.
constexpr char ReportFrame = 'R';

constexpr const char* KilledText = "child was killed";

// The table is a local static because routines register from initialisers at namespace scope in
// other source files, which may run before this file's own globals are built.
std::map<std::string, ChildRoutine>& Routines()
{
    static std::map<std::string, ChildRoutine> routines;
    return routines;
}

// The length goes in front so that the text may hold colons or line breaks: kind 'M' with "held"
// becomes "M4:held".
std::string Frame(char kind, const std::string& text)
{
    return kind + std::to_string(text.size()) + ':' + text;
}

// One whole frame from the front of pending, taken off it.
std::optional<std::pair<char, std::string>> TakeFrame(std::string& pending)
{
    // The kind and the digits contain no colon, so the first one ends the header even when the
    // text has others. With "M4:heldR0:" pending, the colon is at 2 and the length is 4, so 7
    // bytes are taken and "R0:" stays.
    const std::size_t colon = pending.find(':');
    if (pending.empty() || colon == std::string::npos)
        return std::nullopt;
    const std::size_t length = std::strtoull(pending.substr(1, colon - 1).c_str(), nullptr, 10);
    // The frame is still incomplete: pending is left as it was, so the caller can append more
    // bytes and try again.
    if (pending.size() < colon + 1 + length)
        return std::nullopt;
    std::pair<char, std::string> frame{pending[0], pending.substr(colon + 1, length)};
    pending.erase(0, colon + 1 + length);
    return frame;
}

#ifdef _WIN32
// Set by TakeChannel, which has to run before anything is sent.
HANDLE channel = INVALID_HANDLE_VALUE;

void SendToParent(const std::string& bytes)
{
    // A write may take only part of the bytes, so the loop goes on from where it stopped. On an
    // error the rest is dropped, and the parent sees an incomplete frame, which does not count as
    // a report.
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD n = 0;
        if (!::WriteFile(channel, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr) || n == 0)
            return;
        done += n;
    }
}

std::string Utf8(const wchar_t* text)
{
    return Platform::EncodeUtf8(std::u16string(text, text + std::wcslen(text)));
}

// The arguments from the wide command line: argv holds them in the ANSI code page.
std::vector<std::string> Arguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i)
        args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

// Messages go on a channel of their own; what the routine prints goes to standard error.
void TakeChannel()
{
    // A copy of its own: pointing descriptor 1 elsewhere closes the handle it had.
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, ::GetStdHandle(STD_OUTPUT_HANDLE), self, &channel, 0, FALSE, DUPLICATE_SAME_ACCESS))
        channel = INVALID_HANDLE_VALUE;
    ::_dup2(::_fileno(stderr), ::_fileno(stdout));
    ::SetStdHandle(STD_OUTPUT_HANDLE, ::GetStdHandle(STD_ERROR_HANDLE));
}

std::string ThisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and so on, until the path fits with its terminator.
        if (n < path.size()) {
            path.resize(n);
            return Utf8(path.c_str());
        }
        path.resize(path.size() * 2);
    }
}
#else
int channel = -1;

void SendToParent(const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(channel, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::string> Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void TakeChannel()
{
    // The copy gets a number of 3 or more, clear of the standard streams. It closes on exec, so a
    // program started by the routine does not hold the pipe open and keep the parent from seeing
    // its end.
    channel = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}
#endif

std::string Describe(const std::exception_ptr& error)
{
    // Rethrowing is the way to look inside an exception_ptr: the handlers then sort it by type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

void ChildContext::Tell(const std::string& text) const
{
    SendToParent(Frame(ToldFrame, text));
}

void ChildContext::WaitForRelease() const
{
    char byte = 0;
#ifdef _WIN32
    DWORD n = 0;
    // Bytes read are thrown away; only the end of the pipe counts. It comes when the parent closes
    // its end, and also when the parent dies, so the child is not left waiting.
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) && n > 0) {
    }
#else
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            return;
    }
#endif
}

bool RegisterChildRoutine(const char* name, ChildRoutine routine)
{
    // emplace leaves an existing entry alone and reports false, so a second routine of the same
    // name stops the program before any test runs.
    if (!Routines().emplace(name, routine).second) {
        std::fprintf(stderr, "two child routines are named %s\n", name);
        std::abort();
    }
    // The value only gives the macro's static bool an initialiser, which is what makes the
    // registration run.
    return true;
}

std::optional<int> RunChildRoutineIfAsked(int argc, char** argv)
{
    if (argc < 3 || argv[1] != ChildFlag)
        return std::nullopt;
    const std::vector<std::string> all = Arguments(argc, argv);
    TakeChannel();
    std::string report;
    // The size is checked again because on Windows the list is parsed anew from the wide command
    // line, and comes out empty if that parse fails.
    const auto found = all.size() >= 3 ? Routines().find(all[2]) : Routines().end();
    if (found == Routines().end()) {
        report = "no child routine named " + (all.size() >= 3 ? all[2] : std::string());
    } else {
        ChildContext context;
        context.args.assign(all.begin() + 3, all.end());
        try {
            report = found->second(context);
        } catch (...) {
            report = Describe(std::current_exception());
        }
    }
    SendToParent(Frame(ReportFrame, report));
    // Zero even when the routine failed, since its words are in the report. Any other exit code
    // therefore means the process ended some other way.
    return 0;
}

#ifdef _WIN32
struct SelfChild::Process {
    HANDLE process = nullptr;
    HANDLE toChild = nullptr;
    HANDLE fromChild = nullptr;
    std::string pending;
    std::optional<std::string> report;
    bool killed = false;

    bool ReadMore()
    {
        char buffer[4096];
        DWORD n = 0;
        if (!::ReadFile(fromChild, buffer, sizeof buffer, &n, nullptr) || n == 0)
            return false;
        pending.append(buffer, n);
        return true;
    }
    void CloseInput()
    {
        if (toChild)
            ::CloseHandle(toChild);
        toChild = nullptr;
    }
    void Kill()
    {
        // Exit code 1 could also be the child's own, so the flag is what tells WaitForEnd about
        // the kill.
        killed = ::TerminateProcess(process, 1);
    }
    std::string WaitForEnd()
    {
        ::WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process, &code);
        if (killed)
            return KilledText;
        if (code == 0)
            return "";
        char text[64];
        // Codes from here up are system error statuses, such as 0xC0000005 for an access
        // violation, and read best in hexadecimal.
        if (code >= 0xC0000000u)
            std::snprintf(text, sizeof text, "child ended with exception 0x%08lX", static_cast<unsigned long>(code));
        else
            std::snprintf(text, sizeof text, "child exited with code %lu", static_cast<unsigned long>(code));
        return text;
    }
    ~Process()
    {
        CloseInput();
        ::CloseHandle(fromChild);
        ::CloseHandle(process);
    }
};

SelfChild::SelfChild(const std::string& routine, const std::vector<std::string>& args)
{
    std::vector<std::string> all{ThisProgram(), std::string(ChildFlag), routine};
    all.insert(all.end(), args.begin(), args.end());
    std::wstring commandLine = CommandLineOf(all);

    // All four ends start out inheritable, and the parent's two are then taken out again. A child
    // that inherited inWrite would hold its own input open, and WaitForRelease would not return.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
    if (!::CreatePipe(&inRead, &inWrite, &inherit, 0) || !::CreatePipe(&outRead, &outWrite, &inherit, 0)) {
        failure_ = "cannot create a pipe: error " + std::to_string(::GetLastError());
        return;
    }
    ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    const BOOL started = ::CreateProcessW(WideText(all[0]).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    // Read before the handles are closed, as those calls may change the last error. The parent
    // must give up its copy of outWrite, or ReadMore would wait forever after the child has ended.
    const DWORD error = ::GetLastError();
    ::CloseHandle(inRead);
    ::CloseHandle(outWrite);
    if (!started) {
        ::CloseHandle(inWrite);
        ::CloseHandle(outRead);
        failure_ = "cannot start " + all[0] + ": error " + std::to_string(error);
        return;
    }
    ::CloseHandle(info.hThread);
    process_ = std::make_unique<Process>();
    process_->process = info.hProcess;
    process_->toChild = inWrite;
    process_->fromChild = outRead;
}
#else
struct SelfChild::Process {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string pending;
    std::optional<std::string> report;
    bool killed = false;

    bool ReadMore()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fromChild, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            pending.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
    }
    void CloseInput()
    {
        if (toChild >= 0)
            ::close(toChild);
        toChild = -1;
    }
    void Kill()
    {
        killed = ::kill(pid, SIGKILL) == 0;
    }
    std::string WaitForEnd()
    {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return std::string("waitpid failed: ") + std::strerror(errno);
        }
        // A child that ended by itself but has not been waited for still accepts the signal, so
        // the flag alone proves nothing; the status must also show SIGKILL.
        if (killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return KilledText;
        if (WIFSIGNALED(status))
            return "child died of signal " + std::to_string(WTERMSIG(status));
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            return "child exited with code " + std::to_string(WEXITSTATUS(status));
        return "";
    }
    ~Process()
    {
        CloseInput();
        ::close(fromChild);
    }
};

SelfChild::SelfChild(const std::string& routine, const std::vector<std::string>& args)
{
    std::vector<std::string> all{"/proc/self/exe", std::string(ChildFlag), routine};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must stay unchanged until the spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2];
    int out[2];
    // Every end closes at exec, and only the copies made on descriptors 0 and 1 survive in the
    // child. It thus holds no writing end of its own input.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe failed: ") + std::strerror(errno);
        return;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe failed: ") + std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    // The error comes back as the result and not in errno, so the closing calls below cannot
    // disturb it.
    const int error = ::posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0) {
        ::close(in[1]);
        ::close(out[0]);
        failure_ = "cannot start " + all[0] + ": " + std::strerror(error);
        return;
    }
    process_ = std::make_unique<Process>();
    process_->pid = pid;
    process_->toChild = in[1];
    process_->fromChild = out[0];
}
#endif

SelfChild::~SelfChild()
{
    // After Finish the process has already been waited for, and its pid may belong to another one.
    // Otherwise the wait after the kill keeps a zombie from staying behind.
    if (process_ && !finished_) {
        process_->Kill();
        process_->WaitForEnd();
    }
}

std::optional<std::string> SelfChild::Next()
{
    if (!process_ || process_->report)
        return std::nullopt;
    for (;;) {
        // Whole frames already received go first: one read can bring several, and reading again
        // while one is pending could block.
        while (auto frame = TakeFrame(process_->pending)) {
            if (frame->first == ToldFrame)
                return frame->second;
            process_->report = frame->second;
            return std::nullopt;
        }
        if (!process_->ReadMore())
            return std::nullopt;
    }
}

void SelfChild::Release()
{
    if (process_)
        process_->CloseInput();
}

void SelfChild::Kill()
{
    if (process_ && !finished_)
        process_->Kill();
}

std::string SelfChild::Finish()
{
    if (!process_)
        return failure_;
    if (finished_)
        return "child already finished";
    // This comes before the reading, because a child still in WaitForRelease would not end and the
    // loops below would not either.
    Release();
    // Messages nobody asked for are dropped until the report or the end of the pipe.
    while (Next()) {
    }
    // Anything sent after the report is read to the end too, so the child cannot block on a full
    // pipe while the parent waits for it.
    while (process_->ReadMore()) {
    }
    finished_ = true;
    const std::string ending = process_->WaitForEnd();
    // Both parts are empty when all went well. An empty report followed by a crash on the way out
    // still gives text, such as "child died of signal 11".
    if (process_->report)
        return *process_->report + ending;
    // A clean exit without a report is a failure as well, for example when the routine itself
    // calls exit(0).
    return ending.empty() ? "child ended without a report" : ending;
}

std::string SelfChildFailure(const std::string& routine, const std::vector<std::string>& args)
{
    return SelfChild(routine, args).Finish();
}

}  // namespace TestSupport
