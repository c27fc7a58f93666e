// Stands in for an installed program: writes its own file path and the exact
// command line it was started with to a new file in the folder named by the
// environment variable SORVIK_TEST_RECORD_DIR ("started-<pid>.txt", UTF-8, one
// item per line). The file appears whole: it is written under a temporary name
// and renamed.

#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr,
                        nullptr);
    return result;
}

} // namespace

int wmain()
{
    wchar_t folder[MAX_PATH * 4];
    const DWORD folderLength = GetEnvironmentVariableW(L"SORVIK_TEST_RECORD_DIR", folder, MAX_PATH * 4);
    if (folderLength == 0 || folderLength >= MAX_PATH * 4)
        return 2;

    wchar_t self[MAX_PATH * 4];
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (selfLength == 0 || selfLength >= MAX_PATH * 4)
        return 3;

    const std::string record = utf8(self) + "\n" + utf8(GetCommandLineW()) + "\n";
    const std::wstring base = std::wstring(folder) + L"\\started-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring temporary = base + L".tmp";
    const std::wstring final = base + L".txt";

    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != record.size())
        return 5;
    return MoveFileExW(temporary.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 6;
}
