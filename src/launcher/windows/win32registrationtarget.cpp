/*
 * The Windows side of registration. It provides two RegistryEditors, one for the machine's classes
 * root and one for the current user's Software\Classes, and registers or removes the type library
 * with the OLE Automation calls. For per-user work, UserClassesScope maps HKEY_CLASSES_ROOT to the
 * user's classes only for the span of those calls.
 */
#include "win32registrationtarget.h"

#include "sorvik.h"
#include "sorvikids.h"

#include <oleauto.h>

namespace {

// For the current user, the type library goes where HKEY_CLASSES_ROOT is
// redirected to for the time of the call: the current user's classes. The
// system's own per-user call is not used because some systems quietly
// register machine-wide through it.
class UserClassesScope
{
public:
    explicit UserClassesScope(bool active)
    {
        if (!active)
            return;
        // Creates the user classes key if it is missing. Any failure is reported as access denied.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &m_classes, nullptr) != ERROR_SUCCESS) {
            m_status = E_ACCESSDENIED;
            m_classes = nullptr;
            return;
        }
        // While overridden, HKEY_CLASSES_ROOT in this process refers to the user key.
        const LONG status = RegOverridePredefKey(HKEY_CLASSES_ROOT, m_classes);
        if (status != ERROR_SUCCESS) {
            m_status = HRESULT_FROM_WIN32(static_cast<DWORD>(status));
            RegCloseKey(m_classes);
            m_classes = nullptr;
        }
    }
    ~UserClassesScope()
    {
        // Only an active scope that succeeded has an override to undo.
        if (!m_classes)
            return;
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegCloseKey(m_classes);
    }
    HRESULT status() const { return m_status; }

    UserClassesScope(const UserClassesScope&) = delete;
    UserClassesScope& operator=(const UserClassesScope&) = delete;

private:
    HKEY m_classes = nullptr;
    HRESULT m_status = S_OK;
};

// Unregistration names the system kind that matches the pointer size this DLL was built with.
constexpr SYSKIND NativeSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

} // namespace

Win32RegistrationTarget::Win32RegistrationTarget()
    : m_machine(HKEY_CLASSES_ROOT, std::u16string())
    , m_user(HKEY_CURRENT_USER, u"Software\\Classes\\")
{
}

Sorvik::RegistryEditor& Win32RegistrationTarget::classes(bool perUser)
{
    return perUser ? m_user : m_machine;
}

Sorvik::HResult Win32RegistrationTarget::registerTypeLib(bool perUser, const std::u16string& modulePath)
{
    const wchar_t* path = reinterpret_cast<const wchar_t*>(modulePath.c_str());
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads without registering, so the registration itself can happen inside the
    // scope below.
    HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, &library);
    if (FAILED(hr))
        return hr;

    // The help folder is the folder of the DLL.
    std::u16string folder = modulePath;
    const std::size_t slash = folder.find_last_of(u"\\/");
    // Keeps everything before the last slash or backslash. C:\x\Sorvik.DLL gives C:\x, and a bare
    // file name gives an empty folder.
    folder.resize(slash == std::u16string::npos ? 0 : slash);

    {
        UserClassesScope scope(perUser);
        hr = scope.status();
        if (SUCCEEDED(hr))
            hr = RegisterTypeLib(library, const_cast<wchar_t*>(path),
                                 const_cast<wchar_t*>(reinterpret_cast<const wchar_t*>(folder.c_str())));
    }
    library->Release();
    return hr;
}

Sorvik::HResult Win32RegistrationTarget::unregisterTypeLib(bool perUser)
{
    UserClassesScope scope(perUser);
    if (FAILED(scope.status()))
        return scope.status();
    BSTR registeredPath = nullptr;
    // A failed path lookup is taken to mean nothing is registered, which succeeds as the Target
    // contract asks.
    if (FAILED(QueryPathOfRegTypeLib(LIBID_SorvikLib, Sorvik::LibMajorVersion, Sorvik::LibMinorVersion,
                                     Sorvik::LibLocale, &registeredPath)))
        return S_OK; // not registered: nothing to remove
    // The path itself is not needed; only whether the lookup succeeded matters.
    SysFreeString(registeredPath);
    return UnRegisterTypeLib(LIBID_SorvikLib, Sorvik::LibMajorVersion, Sorvik::LibMinorVersion,
                             Sorvik::LibLocale, NativeSysKind);
}
