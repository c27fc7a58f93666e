#ifndef CSORVIKMODULE_H
#define CSORVIKMODULE_H

#include "serverregistration.h"
#include "win32registrationtarget.h"

#include <windows.h>

#include <memory>
#include <string>

class CStartProcessFactory;

// The server module: the DLL's instance handle, the lock count that decides
// whether the DLL may be unloaded, the cached class factory and the
// registration state. One per process, reached through instance().
class CSorvikModule
{
public:
    static CSorvikModule& instance();

    void setInstanceHandle(HINSTANCE instance);
    // Full path of the DLL file.
    std::wstring modulePath() const;

    // Each live object, each outside reference to the class factory and each
    // LockServer(TRUE) holds one lock. Safe from any thread.
    LONG lock();
    LONG unlock();

    HRESULT canUnloadNow() const;
    HRESULT getClassObject(REFCLSID classId, REFIID interfaceId, void** object);

    HRESULT registerServer();
    HRESULT unregisterServer();
    HRESULT install(bool install, const wchar_t* commandLine);

    CSorvikModule(const CSorvikModule&) = delete;
    CSorvikModule& operator=(const CSorvikModule&) = delete;

private:
    CSorvikModule();
    ~CSorvikModule();

    HINSTANCE m_instance = nullptr;
    volatile LONG m_locks = 0;
    CRITICAL_SECTION m_factoryGuard;
    std::unique_ptr<CStartProcessFactory> m_factory;
    Win32RegistrationTarget m_target;
    Sorvik::ServerRegistration m_registration;
};

#endif // CSORVIKMODULE_H
