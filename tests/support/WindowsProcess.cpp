#include "support/WindowsProcess.h"

#include "platform/Utf.h"

#include <windows.h>

#include <cwctype>
#include <thread>

namespace TestSupport {
namespace {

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
        out.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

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

std::string ReadPipe(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    return text;
}

}  // namespace

std::wstring WideText(const std::string& utf8)
{
    return Wide(utf8);
}

std::wstring CommandLineOf(const std::vector<std::string>& args)
{
    std::wstring commandLine;
    for (const std::string& argument : args)
        commandLine.append(commandLine.empty() ? L"" : L" ").append(Quoted(Wide(argument)));
    return commandLine;
}

CliResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    CliResult r;
    std::wstring commandLine = CommandLineOf(args);
    std::wstring environment = EnvironmentBlock(env);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) || !::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        r.err = "cannot create a pipe: error " + std::to_string(::GetLastError());
        r.exitCode = 127;
        return r;
    }
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(Wide(args.at(0)).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr,
                                          &startup, &process);
    const DWORD startError = ::GetLastError();
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    if (in != INVALID_HANDLE_VALUE)
        ::CloseHandle(in);
    if (!started) {
        ::CloseHandle(outRead);
        ::CloseHandle(errRead);
        r.err = "cannot start " + args.at(0) + ": error " + std::to_string(startError);
        r.exitCode = 127;
        return r;
    }
    // Both pipes at once: a child that fills one while we wait on the other would stop.
    std::thread errors([&] { r.err = ReadPipe(errRead); });
    r.out = ReadPipe(outRead);
    errors.join();
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    r.exitCode = static_cast<int>(code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    return r;
}

CliResult RunCliExecutable(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<std::string> all{VARNELLO_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all, env);
}

}  // namespace TestSupport
