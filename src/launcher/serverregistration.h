#ifndef SERVERREGISTRATION_H
#define SERVERREGISTRATION_H

#include "hresult.h"

#include <string>

namespace Sorvik {

class RegistryEditor;

// The order of the server's registration work behind DllRegisterServer,
// DllUnregisterServer and DllInstall, and the per-user switch. What is written
// where is the Target's business: the real registry in the DLL, a map in tests.
class ServerRegistration
{
public:
    class Target
    {
    public:
        virtual ~Target() = default;
        // The classes root: the machine's, or the current user's when perUser.
        virtual RegistryEditor& classes(bool perUser) = 0;
        // Registers the type library held by the module file.
        virtual HResult registerTypeLib(bool perUser, const std::u16string& modulePath) = 0;
        // Succeeds when the library is not registered.
        virtual HResult unregisterTypeLib(bool perUser) = 0;
    };

    explicit ServerRegistration(Target& target);

    // Application id entries, then, if they succeeded, the class entries and
    // the type library. Returns the first failure or ResultOk.
    HResult registerServer(const std::u16string& modulePath);
    // Class entries and type library, then, if they succeeded, the application
    // id entries. Returns the first failure or ResultOk.
    HResult unregisterServer();
    // commandLine "user" (any case, nothing more) switches to per-user
    // registration for the rest of the module's life. A failed registration
    // is removed again and its failure returned.
    HResult install(bool install, const char16_t* commandLine, const std::u16string& modulePath);

    bool perUser() const;
    static bool isPerUserSwitch(const char16_t* commandLine);

private:
    Target& m_target;
    bool m_perUser = false;
};

} // namespace Sorvik

#endif // SERVERREGISTRATION_H
