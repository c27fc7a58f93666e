#ifndef WIN32REGISTRYEDITOR_H
#define WIN32REGISTRYEDITOR_H

#include "registryeditor.h"

#include <windows.h>

// RegistryEditor on the real registry: every path goes under root, after prefix
// (for example HKEY_CURRENT_USER and "Software\Classes\").
class Win32RegistryEditor final : public Sorvik::RegistryEditor
{
public:
    Win32RegistryEditor(HKEY root, std::u16string prefix);

    Sorvik::HResult createKey(const std::u16string& path) override;
    Sorvik::HResult setString(const std::u16string& path, const std::u16string& name,
                              const std::u16string& data) override;
    Sorvik::HResult deleteTree(const std::u16string& path) override;

private:
    std::u16string fullPath(const std::u16string& path) const;

    HKEY m_root;
    std::u16string m_prefix;
};

#endif // WIN32REGISTRYEDITOR_H
