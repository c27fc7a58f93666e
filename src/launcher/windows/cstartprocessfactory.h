#ifndef CSTARTPROCESSFACTORY_H
#define CSTARTPROCESSFACTORY_H

#include <windows.h>
#include <unknwn.h>

// The class factory of StartProcess. The module creates it on first request
// and keeps it for its whole life; the reference count only tracks outside
// holders, who keep the module locked while they hold it.
class CStartProcessFactory final : public IClassFactory
{
public:
    CStartProcessFactory() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IClassFactory: a plain object, or an aggregatable one when outer is given
    // (which then may only be asked for IUnknown).
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interfaceId, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    volatile LONG m_references = 0;
};

#endif // CSTARTPROCESSFACTORY_H
