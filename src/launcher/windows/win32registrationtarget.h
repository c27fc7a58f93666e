#ifndef WIN32REGISTRATIONTARGET_H
#define WIN32REGISTRATIONTARGET_H

#include "serverregistration.h"
#include "win32registryeditor.h"

// Registration on the real registry: the machine's classes root or
// HKEY_CURRENT_USER\Software\Classes, and the type library from the DLL's
// TYPELIB resource 1.
class Win32RegistrationTarget final : public Sorvik::ServerRegistration::Target
{
public:
    Win32RegistrationTarget();

    Sorvik::RegistryEditor& classes(bool perUser) override;
    Sorvik::HResult registerTypeLib(bool perUser, const std::u16string& modulePath) override;
    Sorvik::HResult unregisterTypeLib(bool perUser) override;

private:
    Win32RegistryEditor m_machine;
    Win32RegistryEditor m_user;
};

#endif // WIN32REGISTRATIONTARGET_H
