/*
 * Runs each registry operation under one root key and a path prefix, so callers pass paths
 * relative to that prefix. Each method builds the full path with fullPath, opens the key for
 * writing (creating it when missing) or deletes it, closes any handle it opened, and turns the
 * Win32 status into an HResult through fromWin32.
 */
#include "win32registryeditor.h"

#include <utility>

namespace {

// On Windows wchar_t is 16 bits like char16_t. The pointer lives only as long as `text`, so a
// temporary from fullPath stays usable until the end of the call it is passed to.
const wchar_t* wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace

Win32RegistryEditor::Win32RegistryEditor(HKEY root, std::u16string prefix)
    : m_root(root)
    , m_prefix(std::move(prefix))
{
}

Sorvik::HResult Win32RegistryEditor::createKey(const std::u16string& path)
{
    HKEY key = nullptr;
    const LONG status = RegCreateKeyExW(m_root, wide(fullPath(path)), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_WRITE, nullptr, &key, nullptr);
    // The handle is set only on success, so it is closed only then.
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return Sorvik::fromWin32(static_cast<DWORD>(status));
}

Sorvik::HResult Win32RegistryEditor::setString(const std::u16string& path, const std::u16string& name,
                                               const std::u16string& data)
{
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(m_root, wide(fullPath(path)), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return Sorvik::fromWin32(static_cast<DWORD>(status));
    // The byte count includes the terminator: "abc" gives (3 + 1) * 2 = 8.
    const DWORD size = static_cast<DWORD>((data.size() + 1) * sizeof(char16_t));
    status = RegSetValueExW(key, name.empty() ? nullptr : wide(name), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()), size);
    RegCloseKey(key);
    return Sorvik::fromWin32(static_cast<DWORD>(status));
}

Sorvik::HResult Win32RegistryEditor::deleteTree(const std::u16string& path)
{
    const LONG status = RegDeleteTreeW(m_root, wide(fullPath(path)));
    // A missing key counts as deleted, so deleting the same tree twice succeeds.
    if (status == ERROR_FILE_NOT_FOUND)
        return Sorvik::ResultOk;
    return Sorvik::fromWin32(static_cast<DWORD>(status));
}

std::u16string Win32RegistryEditor::fullPath(const std::u16string& path) const
{
    // No separator is inserted, so the prefix must end with its own backslash.
    return m_prefix + path;
}
