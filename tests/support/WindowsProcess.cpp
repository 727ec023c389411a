/*
 * Starts a program with a command line and environment block built here and reads its output
 * through pipes. StartedProcess does the work: its constructor turns the UTF-8 options into
 * UTF-16, gives the child its end of each stream and starts a watchdog thread that ends it after
 * the time limit. A failed start leaves a text in Problem and no process handle, which the other
 * methods accept. RunProgram takes one such process from start to exit code, and RunCliExecutable
 * puts the path of the CLI in front.
 */
#include "support/WindowsProcess.h"

#include "platform/Utf.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <utility>

namespace TestSupport {
namespace {

// wchar_t has 16 bits on Windows, so the UTF-16 units go over one by one, surrogate pairs
// included.
std::wstring Wide(const std::string& utf8)
{
    const std::u16string text = Platform::DecodeUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

// Quoted as CommandLineToArgvW reads it back: backslashes count only before a quote.
std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote, so a\"b becomes
        // "a\\\"b"; before other characters they stay as they are.
        out.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Names are compared in upper case, since Windows ignores case in them. The search starts at 1
// because entries such as =C:=C:\dir begin with an equals sign that belongs to the name.
std::wstring NameOf(const std::wstring& entry)
{
    std::wstring name = entry.substr(0, entry.find(L'=', 1));
    for (wchar_t& ch : name)
        ch = static_cast<wchar_t>(std::towupper(ch));
    return name;
}

// The test program's environment with each NAME=value of overrides put in.
std::wstring EnvironmentBlock(const std::vector<std::string>& overrides)
{
    std::vector<std::wstring> added;
    for (const std::string& entry : overrides)
        added.push_back(Wide(entry));
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* at = strings; at && *at; at += std::wcslen(at) + 1) {
        const std::wstring entry = at;
        bool replaced = false;
        for (const std::wstring& a : added)
            replaced = replaced || NameOf(a) == NameOf(entry);
        if (!replaced)
            block.append(entry).push_back(L'\0');
    }
    ::FreeEnvironmentStringsW(strings);
    for (const std::wstring& a : added)
        block.append(a).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

class Handle {
public:
    Handle() = default;
    // CreateFileW reports failure by INVALID_HANDLE_VALUE, while an unset handle is null; with
    // both kept as null, one test serves.
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept
    {
        Close();
        h_ = std::exchange(other.h_, nullptr);
        return *this;
    }
    HANDLE Get() const { return h_; }
    HANDLE* Out() { return &h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Close()
    {
        if (h_)
            ::CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

std::string ReadPipe(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    // ReadFile fails once the write ends are closed and the pipe is empty, which ends the loop. A
    // null pipe, as when the stream went to a file, gives empty text.
    while (pipe && ::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    return text;
}

std::string LastErrorText(const std::string& what)
{
    return what + ": error " + std::to_string(::GetLastError());
}

}  // namespace

std::wstring WideText(const std::string& utf8)
{
    return Wide(utf8);
}

std::wstring CommandLineOf(const std::vector<std::string>& args)
{
    std::wstring commandLine;
    // Quoted gives at least a pair of quotes, even for an empty argument, so an empty line here
    // means the first argument.
    for (const std::string& argument : args)
        commandLine.append(commandLine.empty() ? L"" : L" ").append(Quoted(Wide(argument)));
    return commandLine;
}

struct StartedProcess::Handles {
    Handle process;
    Handle thread;
    Handle out;  // this side's ends of the pipes, when there are pipes
    Handle err;
};

StartedProcess::StartedProcess(const Options& options) : handles_(std::make_unique<Handles>())
{
    std::wstring commandLine = CommandLineOf(options.args);
    std::wstring environment = EnvironmentBlock(options.env);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The child's end of one stream: a pipe whose other end stays here, or a file.
    const auto childEnd = [&](const std::string& path, Handle& ours, Handle& theirs) {
        if (path.empty()) {
            // Both ends are created inheritable, so ours is withdrawn below; a child that held the
            // read end too would not notice that the reader has gone.
            if (!::CreatePipe(ours.Out(), theirs.Out(), &inherit, 0)) {
                problem_ = LastErrorText("cannot create a pipe");
                return;
            }
            ::SetHandleInformation(ours.Get(), HANDLE_FLAG_INHERIT, 0);
            return;
        }
        theirs = Handle(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      CREATE_ALWAYS, 0, nullptr));
        if (!theirs)
            problem_ = LastErrorText("cannot open " + path);
    };
    // Closed when the constructor returns, which leaves the write ends to the child; one kept open
    // here would keep the readers from ever seeing the end.
    Handle childOut, childErr;
    childEnd(options.outPath, handles_->out, childOut);
    childEnd(options.errPath, handles_->err, childErr);
    Handle in(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                            nullptr));
    if (!problem_.empty())
        return;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.Get();
    startup.hStdOutput = childOut.Get();
    startup.hStdError = childErr.Get();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(Wide(options.args.at(0)).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup,
                          &process)) {
        problem_ = LastErrorText("cannot start " + options.args.at(0));
        return;
    }
    handles_->process = Handle(process.hProcess);
    handles_->thread = Handle(process.hThread);
    // Ends a process that outlives its time; returns as soon as it ends by itself.
    const HANDLE watched = process.hProcess;
    const DWORD limit = static_cast<DWORD>(options.timeLimit.count());
    // Works on the bare handle, which stays valid because the destructor joins this thread before
    // handles_ closes it.
    watchdog_ = std::thread([watched, limit] {
        if (::WaitForSingleObject(watched, limit) == WAIT_TIMEOUT)
            ::TerminateProcess(watched, TimedOutExitCode);
    });
}

StartedProcess::~StartedProcess()
{
    // Ending the process first lets the watchdog return at once; joining alone could take the
    // whole time limit.
    if (handles_->process && ::WaitForSingleObject(handles_->process.Get(), 0) == WAIT_TIMEOUT)
        Terminate();
    if (watchdog_.joinable())
        watchdog_.join();
}

// Reads whole chunks and drops their text: asked for 3 lines when the first chunk holds 5 line
// ends, it returns 3, and a later ReadOutput starts after that chunk.
long StartedProcess::ReadLines(long lines)
{
    long seen = 0;
    char buffer[4096];
    DWORD n = 0;
    while (seen < lines && handles_->out && ::ReadFile(handles_->out.Get(), buffer, sizeof buffer, &n, nullptr) &&
           n > 0)
        seen += std::count(buffer, buffer + n, '\n');
    return std::min(seen, lines);
}

std::string StartedProcess::ReadOutput()
{
    return ReadPipe(handles_->out.Get());
}

std::string StartedProcess::ReadErrors()
{
    return ReadPipe(handles_->err.Get());
}

void StartedProcess::CloseOutput()
{
    handles_->out.Close();
}

void StartedProcess::Terminate()
{
    if (handles_->process) {
        ::TerminateProcess(handles_->process.Get(), TerminatedExitCode);
        // TerminateProcess only starts the ending: the files it held are free once it has ended.
        ::WaitForSingleObject(handles_->process.Get(), INFINITE);
    }
}

int StartedProcess::Wait()
{
    if (!handles_->process)
        return 127;
    // Bounded by the watchdog's time limit.
    ::WaitForSingleObject(handles_->process.Get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(handles_->process.Get(), &code);
    // A code above the range of int turns negative: 0xC0000005, an access violation, becomes
    // -1073741819.
    return static_cast<int>(code);
}

CliResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    CliResult r;
    StartedProcess::Options options;
    options.args = args;
    options.env = env;
    StartedProcess process(options);
    if (!process.Problem().empty()) {
        r.err = process.Problem();
        r.exitCode = 127;
        return r;
    }
    // Both pipes at once: a child that fills one while we wait on the other would stop.
    std::thread errors([&] { r.err = process.ReadErrors(); });
    r.out = process.ReadOutput();
    // Joined before r.err is used again below, since the thread writes to it.
    errors.join();
    r.exitCode = process.Wait();
    if (r.exitCode == TimedOutExitCode)
        r.err += "[ended after " + std::to_string(ProcessTimeLimit.count()) + " s: it did not end by itself]";
    return r;
}

std::string CliExecutablePath()
{
    return VARNELLO_CLI_PATH;
}

CliResult RunCliExecutable(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<std::string> all{CliExecutablePath()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all, env);
}

}  // namespace TestSupport
