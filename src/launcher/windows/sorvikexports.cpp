// Entry point and the five exports of the in-process server.

#include "csorvikmodule.h"

#include <windows.h>
#include <objbase.h>

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // The stored handle is what modulePath later queries. Thread notifications are switched
        // off because DllMain acts only on process attach.
        CSorvikModule::instance().setInstanceHandle(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow()
{
    // S_OK only while the lock count is zero.
    return CSorvikModule::instance().canUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object)
{
    return CSorvikModule::instance().getClassObject(classId, interfaceId, object);
}

STDAPI DllRegisterServer()
{
    return CSorvikModule::instance().registerServer();
}

STDAPI DllUnregisterServer()
{
    return CSorvikModule::instance().unregisterServer();
}

STDAPI DllInstall(BOOL install, LPCWSTR commandLine)
{
    // The BOOL is narrowed to bool, and the command line goes on unchanged, null included.
    return CSorvikModule::instance().install(install != FALSE, commandLine);
}

} // extern "C"
