/*
 * Implements the StartProcess COM object. The inner, non-delegating IUnknown owns the reference
 * count. The object's own QueryInterface, AddRef and Release forward to the controlling unknown,
 * which is the outer object when aggregated and the inner one otherwise. IDispatch is served from
 * the registered type library. run builds a ProgramLauncher over the Win32 platform functions and
 * gives it the BSTR arguments as UTF-16 text. Each object holds one module lock from construction
 * to destruction.
 */
#include "cstartprocess.h"

#include "csorvikmodule.h"
#include "programlauncher.h"
#include "sorvikids.h"
#include "win32launchplatform.h"

#include <cwchar>
#include <new>
#include <optional>

namespace {

// A null BSTR reads as empty text, and the length runs up to the first zero.
std::u16string text(BSTR value)
{
    if (!value)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(value), std::wcslen(value));
}

} // namespace

HRESULT CStartProcess::create(IUnknown* outer, REFIID interfaceId, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Checked here as well as in the factory, because create is public.
    if (outer && !IsEqualIID(interfaceId, IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    CStartProcess* created = new (std::nothrow) CStartProcess(outer);
    if (!created)
        return E_OUTOFMEMORY;
    // The object starts with one reference; the query adds the caller's and the
    // release drops the starting one (and the object, if the query failed).
    const HRESULT result = created->m_inner.QueryInterface(interfaceId, object);
    created->m_inner.Release();
    return result;
}

CStartProcess::CStartProcess(IUnknown* outer)
    : m_inner(*this)
    , m_controlling(outer ? outer : &m_inner)
{
    // Paired with unlock in the destructor, so the DLL stays loaded while any object lives.
    CSorvikModule::instance().lock();
}

CStartProcess::~CStartProcess()
{
    CSorvikModule::instance().unlock();
}

CStartProcess::Inner::Inner(CStartProcess& owner)
    : m_owner(owner)
{
}

HRESULT STDMETHODCALLTYPE CStartProcess::Inner::QueryInterface(REFIID interfaceId, void** object)
{
    if (!object)
        return E_POINTER;
    // IID_IUnknown always yields the inner unknown, which is what an aggregating outer object
    // needs to hold.
    if (IsEqualIID(interfaceId, IID_IUnknown)) {
        *object = static_cast<IUnknown*>(this);
    } else if (IsEqualIID(interfaceId, IID_IDispatch) || IsEqualIID(interfaceId, IID_IStartProcess)) {
        *object = static_cast<IStartProcess*>(&m_owner);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The AddRef goes through the returned pointer. For IUnknown that bumps the inner count. For
    // the other two it goes to the controlling unknown, which is the outer object when aggregated.
    static_cast<IUnknown*>(*object)->AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CStartProcess::Inner::AddRef()
{
    // Apartment threaded: every call arrives on the creating thread.
    return ++m_owner.m_references;
}

ULONG STDMETHODCALLTYPE CStartProcess::Inner::Release()
{
    const ULONG references = --m_owner.m_references;
    // The count starts at 1 from the member initializer; create drops that starting reference
    // after its query.
    if (references == 0)
        delete &m_owner;
    return references;
}

HRESULT STDMETHODCALLTYPE CStartProcess::QueryInterface(REFIID interfaceId, void** object)
{
    return m_controlling->QueryInterface(interfaceId, object);
}

ULONG STDMETHODCALLTYPE CStartProcess::AddRef()
{
    return m_controlling->AddRef();
}

ULONG STDMETHODCALLTYPE CStartProcess::Release()
{
    return m_controlling->Release();
}

HRESULT STDMETHODCALLTYPE CStartProcess::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CStartProcess::GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo)
{
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    // Only the dispinterface is asked for here.
    return CStartProcess::typeInfo(typeInfo, nullptr);
}

HRESULT STDMETHODCALLTYPE CStartProcess::GetIDsOfNames(REFIID interfaceId, LPOLESTR* names, UINT count, LCID,
                                                       DISPID* ids)
{
    // IDispatch callers must pass IID_NULL here.
    if (!IsEqualIID(interfaceId, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT result = typeInfo(&info, nullptr);
    if (FAILED(result))
        return result;
    result = DispGetIDsOfNames(info, names, count, ids);
    info->Release();
    return result;
}

HRESULT STDMETHODCALLTYPE CStartProcess::Invoke(DISPID id, REFIID interfaceId, LCID, WORD flags,
                                                DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                                UINT* argumentError)
{
    if (!IsEqualIID(interfaceId, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    // Only the vtable interface's type info is fetched, because ITypeInfo::Invoke calls through
    // that.
    HRESULT hr = typeInfo(nullptr, &info);
    if (FAILED(hr))
        return hr;
    // The interface part calls run through the vtable with converted arguments.
    hr = info->Invoke(static_cast<IStartProcess*>(this), id, flags, params, result, exception, argumentError);
    info->Release();
    return hr;
}

HRESULT CStartProcess::typeInfo(ITypeInfo** dispatchInfo, ITypeInfo** interfaceInfo)
{
    // Loaded from the registration on every use, so late binding works exactly
    // while the type library is registered.
    ITypeLib* library = nullptr;
    HRESULT hr = LoadRegTypeLib(LIBID_SorvikLib, Sorvik::LibMajorVersion, Sorvik::LibMinorVersion,
                                Sorvik::LibLocale, &library);
    if (FAILED(hr))
        return hr;
    ITypeInfo* dispatch = nullptr;
    hr = library->GetTypeInfoOfGuid(IID_IStartProcess, &dispatch);
    library->Release();
    if (FAILED(hr))
        return hr;
    if (interfaceInfo) {
        // For a dual interface, implemented type -1 of the dispinterface is the
        // vtable interface.
        HREFTYPE reference = 0;
        hr = dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference);
        if (SUCCEEDED(hr))
            hr = dispatch->GetRefTypeInfo(reference, interfaceInfo);
    }
    // When the interface lookup fails, the dispatch info is released and *dispatchInfo is left
    // unset.
    if (dispatchInfo && SUCCEEDED(hr))
        *dispatchInfo = dispatch;
    else
        dispatch->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE CStartProcess::run(BSTR company, BSTR product, BSTR params, BSTR program)
{
    try {
        const Sorvik::ProgramLauncher launcher(Win32LaunchPlatform::readInstallPath,
                                               Win32LaunchPlatform::startProcess,
                                               Win32LaunchPlatform::notify);
        // A null params BSTR becomes no arguments, kept apart from an empty string. A null
        // company, product or program becomes empty text.
        const std::optional<std::u16string> arguments = params ? std::optional<std::u16string>(text(params))
                                                               : std::nullopt;
        return launcher.run(text(company), text(product), arguments, text(program));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
