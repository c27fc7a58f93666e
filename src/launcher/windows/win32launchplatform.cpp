/*
 * Implements the registry read, process start and message box behind the launcher. Strings pass
 * between char16_t and wchar_t by pointer reinterpretation, which the static_assert backs.
 */
#include "win32launchplatform.h"

#include <windows.h>

#include <vector>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

namespace {

// The pointer is valid only while text lives unchanged.
const wchar_t* wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace

std::optional<std::u16string> Win32LaunchPlatform::readInstallPath(Sorvik::ProgramLauncher::Root root,
                                                                   const std::u16string& keyPath)
{
    const HKEY rootKey = root == Sorvik::ProgramLauncher::Root::CurrentUser ? HKEY_CURRENT_USER
                                                                             : HKEY_LOCAL_MACHINE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(rootKey, wide(keyPath), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;

    std::optional<std::u16string> value;
    DWORD type = 0;
    DWORD size = 0;
    // The first query, with a null buffer, only learns the value's type and its size in bytes.
    LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The value may change between the two reads; a grown value fails the
        // second read and counts as unreadable.
        std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
        DWORD bufferSize = static_cast<DWORD>((buffer.size() - 1) * sizeof(char16_t));
        status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                  &bufferSize);
        if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
            value = std::u16string(buffer.data(), bufferSize / sizeof(char16_t));
    }
    RegCloseKey(key);
    return value;
}

bool Win32LaunchPlatform::startProcess(const std::u16string& commandLine)
{
    // CreateProcessW may write into the command line, so it gets its own copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // With no application name, the first token of the line names the program. FALSE stops handle
    // inheritance.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once, so the process runs on and nothing waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void Win32LaunchPlatform::notify(const std::u16string& caption, const std::u16string& text)
{
    MessageBoxW(nullptr, wide(text), wide(caption), MB_OK | MB_SETFOREGROUND);
}
