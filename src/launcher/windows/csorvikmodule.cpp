/*
 * Holds the process-wide state of the in-process server. That state is the instance handle stored
 * at load, an interlocked lock count, one lazily created class factory behind a critical section,
 * and a ServerRegistration wired to the Win32 target. The registration entry points pass the DLL
 * path as UTF-16 and run under the system locale. They turn allocation failures into
 * E_OUTOFMEMORY.
 */
#include "csorvikmodule.h"

#include "cstartprocessfactory.h"
#include "sorvik.h"

#include <new>

namespace {

// Registration runs under the system's default locale, so that anything
// formatted on the way does not depend on the calling thread's locale.
class SystemLocaleScope
{
public:
    SystemLocaleScope()
        : m_saved(GetThreadLocale())
    {
        SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    }
    ~SystemLocaleScope() { SetThreadLocale(m_saved); }

    SystemLocaleScope(const SystemLocaleScope&) = delete;
    SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

private:
    LCID m_saved;
};

// An element-wise copy, which holds because wchar_t is a UTF-16 code unit on Windows.
std::u16string toU16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

CSorvikModule& CSorvikModule::instance()
{
    static CSorvikModule module;
    return module;
}

// m_registration keeps a reference to m_target, which is declared before it and so is already
// constructed.
CSorvikModule::CSorvikModule()
    : m_registration(m_target)
{
    InitializeCriticalSection(&m_factoryGuard);
}

CSorvikModule::~CSorvikModule()
{
    DeleteCriticalSection(&m_factoryGuard);
}

void CSorvikModule::setInstanceHandle(HINSTANCE instance)
{
    m_instance = instance;
}

std::wstring CSorvikModule::modulePath() const
{
    // Starts at MAX_PATH and doubles while a result fills the whole buffer, since a truncated path
    // reports the buffer size. A 300-character path fails at 260 and fits at 520.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(m_instance, &path[0], static_cast<DWORD>(path.size()));
        // Zero means the call failed, and the caller gets an empty path.
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

LONG CSorvikModule::lock()
{
    return InterlockedIncrement(&m_locks);
}

LONG CSorvikModule::unlock()
{
    return InterlockedDecrement(&m_locks);
}

HRESULT CSorvikModule::canUnloadNow() const
{
    // Exchanging 0 for 0 never changes the count, so this is an atomic read.
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_locks), 0, 0) == 0 ? S_OK : S_FALSE;
}

HRESULT CSorvikModule::getClassObject(REFCLSID classId, REFIID interfaceId, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(classId, CLSID_StartProcess))
        return CLASS_E_CLASSNOTAVAILABLE;

    CStartProcessFactory* factory = nullptr;
    EnterCriticalSection(&m_factoryGuard);
    // Created under the guard so that concurrent first requests share one factory.
    if (!m_factory)
        m_factory.reset(new (std::nothrow) CStartProcessFactory());
    factory = m_factory.get();
    LeaveCriticalSection(&m_factoryGuard);

    // Null only when the nothrow allocation failed; the next request tries again.
    if (!factory)
        return E_OUTOFMEMORY;
    return factory->QueryInterface(interfaceId, object);
}

HRESULT CSorvikModule::registerServer()
{
    // The saved locale is restored when the scope ends, also when bad_alloc is thrown.
    SystemLocaleScope locale;
    try {
        return m_registration.registerServer(toU16(modulePath()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSorvikModule::unregisterServer()
{
    SystemLocaleScope locale;
    try {
        return m_registration.unregisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSorvikModule::install(bool install, const wchar_t* commandLine)
{
    SystemLocaleScope locale;
    try {
        return m_registration.install(install, reinterpret_cast<const char16_t*>(commandLine),
                                      toU16(modulePath()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
