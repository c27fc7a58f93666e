#ifndef CSTARTPROCESS_H
#define CSTARTPROCESS_H

#include "sorvik.h"

// The StartProcess object: IStartProcess, reachable early-bound and through
// IDispatch by the registered type library. It answers for IUnknown, IDispatch
// and IStartProcess only; in particular it never claims to be safe for
// scripting, since it starts programs.
//
// Created inside an aggregate, its IUnknown, IDispatch and IStartProcess
// methods delegate to the outer object, and the outer object holds the inner
// (non-delegating) IUnknown that controls the lifetime. The object deletes
// itself when its last reference goes.
class CStartProcess final : public IStartProcess
{
public:
    // outer may be null; with an outer object interfaceId must be IUnknown.
    static HRESULT create(IUnknown* outer, REFIID interfaceId, void** object);

    // IUnknown (delegating)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID interfaceId, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID interfaceId, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

    // IStartProcess
    HRESULT STDMETHODCALLTYPE run(BSTR company, BSTR product, BSTR params, BSTR program) override;

    CStartProcess(const CStartProcess&) = delete;
    CStartProcess& operator=(const CStartProcess&) = delete;

private:
    // The non-delegating IUnknown that owns the reference count.
    class Inner final : public IUnknown
    {
    public:
        explicit Inner(CStartProcess& owner);
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;

    private:
        CStartProcess& m_owner;
    };

    explicit CStartProcess(IUnknown* outer);
    ~CStartProcess();

    // The dispatch part (dispinterface) and the interface part (vtable) of
    // IStartProcess from the registered type library.
    static HRESULT typeInfo(ITypeInfo** dispatchInfo, ITypeInfo** interfaceInfo);

    Inner m_inner;
    IUnknown* m_controlling; // the outer object, or m_inner
    ULONG m_references = 1;
};

#endif // CSTARTPROCESS_H
