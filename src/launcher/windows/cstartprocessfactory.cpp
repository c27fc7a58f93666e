/*
 * The class factory that the module keeps for its whole life. Its count tracks only outside
 * holders: going from zero to one locks the module, and dropping back to zero unlocks it.
 * LockServer changes the module lock directly. CreateInstance hands off to CStartProcess::create.
 */
#include "cstartprocessfactory.h"

#include "csorvikmodule.h"
#include "cstartprocess.h"

HRESULT STDMETHODCALLTYPE CStartProcessFactory::QueryInterface(REFIID interfaceId, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CStartProcessFactory::AddRef()
{
    const LONG references = InterlockedIncrement(&m_references);
    // Only the first outside reference takes the lock, so a held factory keeps the DLL loaded.
    if (references == 1)
        CSorvikModule::instance().lock();
    return static_cast<ULONG>(references);
}

ULONG STDMETHODCALLTYPE CStartProcessFactory::Release()
{
    const LONG references = InterlockedDecrement(&m_references);
    // Nothing is deleted at zero; the module owns the factory.
    if (references == 0)
        CSorvikModule::instance().unlock();
    return static_cast<ULONG>(references);
}

HRESULT STDMETHODCALLTYPE CStartProcessFactory::CreateInstance(IUnknown* outer, REFIID interfaceId, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregate must own the only reference to the inner IUnknown.
    if (outer && !IsEqualIID(interfaceId, IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    return CStartProcess::create(outer, interfaceId, object);
}

HRESULT STDMETHODCALLTYPE CStartProcessFactory::LockServer(BOOL lock)
{
    if (lock)
        CSorvikModule::instance().lock();
    else
        CSorvikModule::instance().unlock();
    return S_OK;
}
