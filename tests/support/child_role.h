#pragma once

// Windows has no fork(): a test that needs a second process starts its own executable again
// with a role, a folder and an argument in the environment. The role runs before main (GoogleTest never
// starts) and its result is the exit code; what it writes to standard output goes to the test.
#ifdef _WIN32

#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

namespace child_role {

inline constexpr const wchar_t *kRole = L"SCRUBLINE_TEST_ROLE";
inline constexpr const wchar_t *kDir = L"SCRUBLINE_TEST_DIR";
inline constexpr const wchar_t *kArg = L"SCRUBLINE_TEST_ARG";

using Body = int (*)(const std::filesystem::path &dir, const std::wstring &arg);

// Runs body and ends the process when this executable was started in `role`; a namespace-scope
// `inline const bool x = child_role::define(L"name", body);` declares a role.
inline bool define(const wchar_t *role, Body body)
{
    const wchar_t *current = _wgetenv(kRole);
    if (current && std::wstring(current) == role) {
        const wchar_t *dir = _wgetenv(kDir);
        const wchar_t *arg = _wgetenv(kArg);
        std::_Exit(body(dir ? std::filesystem::path(dir) : std::filesystem::path(),
                        arg ? std::wstring(arg) : std::wstring()));
    }
    return true;
}

// Writes all of bytes to standard output (the test's pipe); false once the test is gone.
inline bool report(const void *bytes, DWORD size)
{
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size, &written, nullptr) &&
           written == size;
}

// This executable started again in role over dir.
class Child
{
public:
    Child(const wchar_t *role, const std::filesystem::path &dir, const std::wstring &arg = {})
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&m_out, &writeEnd, &inherit, 0))
            return;
        SetHandleInformation(m_out, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = writeEnd;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // The child inherits this environment, with the role and the folder set for it only.
        SetEnvironmentVariableW(kRole, role);
        SetEnvironmentVariableW(kDir, dir.c_str());
        SetEnvironmentVariableW(kArg, arg.c_str());
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        }
        SetEnvironmentVariableW(kRole, nullptr);
        SetEnvironmentVariableW(kDir, nullptr);
        SetEnvironmentVariableW(kArg, nullptr);
        CloseHandle(writeEnd); // the child holds the only write end: reads end when it does
    }
    ~Child()
    {
        if (m_process) {
            TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        if (m_out)
            CloseHandle(m_out);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return m_process != nullptr; }

    // Reads what the child wrote so far without waiting; blocking waits for size bytes or the
    // child's end. Returns the bytes read.
    DWORD read(void *buffer, DWORD size, bool blocking)
    {
        DWORD available = 0;
        if (!blocking && (!PeekNamedPipe(m_out, nullptr, 0, nullptr, &available, nullptr) ||
                          available < size))
            return 0;
        DWORD got = 0, n = 0;
        while (got < size && ReadFile(m_out, static_cast<char *>(buffer) + got, size - got, &n,
                                      nullptr) &&
               n > 0)
            got += n;
        return got;
    }

    // Ends the child at once, as a crash or a kill would; its exit code is then `code`.
    void kill(UINT code) { TerminateProcess(m_process, code); }

    // Waits for the child's end; its exit code.
    DWORD wait()
    {
        WaitForSingleObject(m_process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        CloseHandle(m_process);
        m_process = nullptr;
        return code;
    }

private:
    HANDLE m_process = nullptr;
    HANDLE m_out = nullptr;
};

} // namespace child_role

#endif
