#pragma once

// Child processes on Windows, started as a user's shell starts them: one UTF-16 command line (quoted by
// the rules CommandLineToArgvW reads back), standard output through a pipe, standard error to a file.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace welmora::testing {

inline std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        throw std::runtime_error("not UTF-8");
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

inline std::string utf8(const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

inline std::filesystem::path u8path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// One argument quoted for CommandLineToArgvW: backslashes are literal unless they precede a quote.
inline std::wstring quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

struct ProcessResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

class Child
{
public:
    // Starts the program; with `pipeInput` its standard input is a pipe that closeInput() ends, otherwise
    // it reads nothing.
    Child(const std::filesystem::path& program, const std::vector<std::string>& args, bool pipeInput = false)
    {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE outRead = nullptr;
        HANDLE outWrite = nullptr;
        if (!CreatePipe(&outRead, &outWrite, &inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        m_out = outRead;

        HANDLE inRead = nullptr;
        if (pipeInput) {
            HANDLE inWrite = nullptr;
            if (!CreatePipe(&inRead, &inWrite, &inherit, 0))
                throw std::runtime_error("CreatePipe failed");
            SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
            m_in = inWrite;
        } else {
            inRead = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
        }

        wchar_t folder[MAX_PATH];
        wchar_t name[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"err", 0, name);
        m_errFile = name;
        HANDLE errWrite = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);

        std::wstring commandLine = quoted(program.wstring());
        for (const std::string& a : args)
            commandLine += L" " + quoted(wide(a));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        PROCESS_INFORMATION info{};
        const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &info);
        CloseHandle(outWrite);
        CloseHandle(inRead);
        CloseHandle(errWrite);
        if (!started)
            throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
        CloseHandle(info.hThread);
        m_process = info.hProcess;
    }
    ~Child()
    {
        if (m_process) {
            closeInput();
            WaitForSingleObject(m_process, 30000);
            CloseHandle(m_process);
        }
        if (m_out)
            CloseHandle(m_out);
        if (!m_errFile.empty())
            DeleteFileW(m_errFile.c_str());
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads standard output up to and without the next "\n".
    std::string readLine()
    {
        std::string line;
        char c = 0;
        DWORD n = 0;
        while (ReadFile(m_out, &c, 1, &n, nullptr) && n == 1 && c != '\n')
            line += c;
        return line;
    }

    void closeInput()
    {
        if (m_in) {
            CloseHandle(m_in);
            m_in = nullptr;
        }
    }

    // Reads the rest of standard output, waits for the end and collects standard error.
    ProcessResult wait()
    {
        ProcessResult result;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(m_out, buffer, sizeof buffer, &n, nullptr) && n > 0)
            result.out.append(buffer, n);
        WaitForSingleObject(m_process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        result.exitCode = static_cast<int>(code);
        CloseHandle(m_process);
        m_process = nullptr;
        HANDLE err = CreateFileW(m_errFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        if (err != INVALID_HANDLE_VALUE) {
            while (ReadFile(err, buffer, sizeof buffer, &n, nullptr) && n > 0)
                result.err.append(buffer, n);
            CloseHandle(err);
        }
        return result;
    }

private:
    HANDLE m_process = nullptr;
    HANDLE m_out = nullptr;
    HANDLE m_in = nullptr;
    std::wstring m_errFile;
};

inline ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args)
{
    Child child(program, args);
    return child.wait();
}

} // namespace welmora::testing
