// Drives Sorvik.dll the way its clients do and prints what it observes as
// "name=value" lines on standard output, for the Wine test to compare.
//
//   sorvik_client call <progid> <early|name|dispid> <company> <product> <params> <program>
//       Creates the object by ProgID and calls run; <params> "(null)" passes a
//       null string. Prints result=, and message= for every message box, which
//       is closed at once (a hook on this thread presses OK).
//   sorvik_client server <dll path>
//       Loads the DLL itself and checks its exports, class factory, lock count,
//       interfaces and aggregation.
//   sorvik_client typelib
//       Reads the registered type library.
//   sorvik_client resources <dll path>
//       Reads the version resource and the string table.

#include "sorvik.h"

#include <objsafe.h>
#include <ocidl.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Converts the line plus a newline to UTF-8 in two passes, first the size and then the conversion,
// and writes the bytes straight to stdout, so the test reads the same encoding whatever the
// console code page. Flushing after each line keeps lines already written if the program later
// hangs or crashes.
void print(const std::wstring& line)
{
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr,
                        nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}

// Prints all eight hex digits in upper case, so S_OK shows as 0x00000000 and each failure keeps
// its full 32-bit value for exact comparison.
std::wstring hex(HRESULT value)
{
    wchar_t buffer[16];
    swprintf(buffer, 16, L"0x%08lX", static_cast<unsigned long>(value));
    return buffer;
}

void printResult(const wchar_t* name, HRESULT value)
{
    print(std::wstring(name) + L"=" + hex(value));
}

// ---- message boxes ---------------------------------------------------------

HHOOK messageHook = nullptr;

// A CBT hook on this thread: when a window of the standard dialog class is about to be activated,
// it prints "message=<caption>|<text>" and posts an OK command. The message box's modal loop then
// picks up that command, so run returns without a user. Other windows pass through untouched.
LRESULT CALLBACK closeMessageBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        // "#32770" is the system dialog class that message boxes use, so any other dialog of that
        // class would be answered the same way.
        if (wcscmp(className, L"#32770") == 0) {
            wchar_t caption[1024] = {};
            wchar_t text[4096] = {};
            GetWindowTextW(window, caption, 1024);
            GetDlgItemTextW(window, 0xFFFF, text, 4096); // the message box's text control
            print(std::wstring(L"message=") + caption + L"|" + text);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(messageHook, code, wParam, lParam);
}

// ---- call ------------------------------------------------------------------

class Bstr
{
public:
    // Null text gives a null BSTR rather than an empty one, which is how "(null)" reaches run as a
    // null string.
    explicit Bstr(const wchar_t* text)
        : m_value(text ? SysAllocString(text) : nullptr)
    {
    }
    // SysFreeString accepts a null BSTR, so a wrapper built from null needs no special case.
    ~Bstr() { SysFreeString(m_value); }
    BSTR get() const { return m_value; }
    // Copying is deleted because two copies would free the same string.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

private:
    BSTR m_value;
};

// Calls run late-bound through IDispatch::Invoke. The VARIANTs only borrow the BSTRs owned by the
// caller's Bstr objects, so they are never cleared here; only the result VARIANT is cleared, in
// case the method returned a value. Exception details are discarded and only the HRESULT comes
// back.
HRESULT invokeRun(IDispatch* dispatch, DISPID id, BSTR company, BSTR product, BSTR params, BSTR program)
{
    VARIANT arguments[4];
    // DISPPARAMS lists arguments last first, so arguments[0] carries program and arguments[3]
    // carries company.
    BSTR values[4] = {program, params, product, company}; // right to left
    for (int i = 0; i < 4; ++i) {
        VariantInit(&arguments[i]);
        arguments[i].vt = VT_BSTR;
        arguments[i].bstrVal = values[i];
    }
    DISPPARAMS call = {arguments, nullptr, 4, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception = {};
    UINT argumentError = 0;
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call, &result,
                                        &exception, &argumentError);
    VariantClear(&result);
    return hr;
}

// argv points at the six arguments after the mode, in order: progid, binding, company, product,
// params, program. Setup failures print an error line and return 1. Once the object exists, the
// run outcome is printed as result= and the function returns 0 whatever run returned.
int call(wchar_t** argv)
{
    const wchar_t* progId = argv[0];
    const std::wstring binding = argv[1];
    const Bstr company(argv[2]);
    const Bstr product(argv[3]);
    const Bstr params(wcscmp(argv[4], L"(null)") == 0 ? nullptr : argv[4]);
    const Bstr program(argv[5]);

    CLSID classId;
    HRESULT hr = CLSIDFromProgID(progId, &classId);
    if (FAILED(hr)) {
        printResult(L"error.progid", hr);
        return 1;
    }
    IUnknown* object = nullptr;
    hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) {
        printResult(L"error.create", hr);
        return 1;
    }

    // The hook is in place only around the run call, so only message boxes shown by run on this
    // thread are recorded and closed; removing it before Release keeps teardown out of the output.
    messageHook = SetWindowsHookExW(WH_CBT, closeMessageBoxes, nullptr, GetCurrentThreadId());
    if (binding == L"early") {
        IStartProcess* starter = nullptr;
        hr = object->QueryInterface(IID_IStartProcess, reinterpret_cast<void**>(&starter));
        if (SUCCEEDED(hr)) {
            hr = starter->run(company.get(), product.get(), params.get(), program.get());
            starter->Release();
        }
    } else {
        IDispatch* dispatch = nullptr;
        hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        if (SUCCEEDED(hr)) {
            // With the "dispid" binding the id stays 1 and is used without a lookup. With "name"
            // it is replaced by the id GetIDsOfNames reports for "run", and that id is printed
            // even when the lookup failed.
            DISPID id = 1;
            if (binding == L"name") {
                // GetIDsOfNames takes non-const strings, hence a writable array rather than a
                // literal.
                wchar_t name[] = L"run";
                LPOLESTR names[] = {name};
                hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
                print(L"dispid=" + std::to_wstring(id));
            }
            if (SUCCEEDED(hr))
                hr = invokeRun(dispatch, id, company.get(), product.get(), params.get(), program.get());
            dispatch->Release();
        }
    }
    UnhookWindowsHookEx(messageHook);
    object->Release();
    printResult(L"result", hr);
    return 0;
}

// ---- server ----------------------------------------------------------------

// An outer object for aggregation: forwards IStartProcess and IDispatch to the
// inner object and counts what reaches it.
class Outer final : public IUnknown
{
public:
    // Receives the inner object's own IUnknown from aggregate.create; queries for IStartProcess
    // and IDispatch are forwarded to it.
    IUnknown* inner = nullptr;
    // Starts at 1 for the stack object itself. Release never deletes, so the count only records
    // the AddRef and Release calls that reach the outer object.
    ULONG references = 1;
    // Counts queries for anything but IUnknown and the two forwarded interfaces, which shows
    // whether the inner object passed such a query (IPersist below) on to its outer unknown.
    int foreignQueries = 0;

    // Answering IUnknown with this makes identity checks through an aggregated interface compare
    // against &outer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (IsEqualIID(id, IID_IUnknown)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        if (inner && (IsEqualIID(id, IID_IStartProcess) || IsEqualIID(id, IID_IDispatch)))
            return inner->QueryInterface(id, object);
        ++foreignQueries;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

// Loads the DLL directly, without COM, and prints a fixed sequence of observations. Each unload
// line samples DllCanUnloadNow right after a step that takes or drops a factory, a lock, an object
// or the aggregate, so the expected output depends on the order of these steps.
int server(const wchar_t* dllPath)
{
    HMODULE dll = LoadLibraryW(dllPath);
    if (!dll) {
        print(L"error.load=" + std::to_wstring(GetLastError()));
        return 1;
    }
    using CanUnload = HRESULT(STDAPICALLTYPE*)();
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    // The cast goes through void* to avoid a direct cast between unrelated function-pointer types.
    const auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
    const auto getClassObject = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
    int exports = 0;
    // Counts how many of the five named entry points are present, for example 5 when all of them
    // exist; only the first two are needed to go on.
    for (const char* name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer",
                             "DllInstall"})
        exports += GetProcAddress(dll, name) ? 1 : 0;
    print(L"exports=" + std::to_wstring(exports));
    if (!canUnload || !getClassObject)
        return 1;

    printResult(L"unload.fresh", canUnload());

    // Seeded with a non-null value, so classobject.other.out shows whether DllGetClassObject
    // clears the out pointer for a class it does not serve (an interface id is passed as the class
    // id).
    void* none = reinterpret_cast<void*>(1);
    printResult(L"classobject.other", getClassObject(IID_IStartProcess, IID_IClassFactory, &none));
    print(std::wstring(L"classobject.other.out=") + (none ? L"set" : L"null"));

    IClassFactory* factory = nullptr;
    printResult(L"classobject", getClassObject(CLSID_StartProcess, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory)));
    if (!factory)
        return 1;
    printResult(L"unload.factoryheld", canUnload());
    // The lock is taken and the factory released before sampling, so unload.locked reflects the
    // lock alone.
    printResult(L"lockserver.on", factory->LockServer(TRUE));
    factory->Release();
    printResult(L"unload.locked", canUnload());

    // A fresh factory releases that lock, so unload.unlocked can be compared with unload.fresh.
    getClassObject(CLSID_StartProcess, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    printResult(L"lockserver.off", factory->LockServer(FALSE));
    factory->Release();
    printResult(L"unload.unlocked", canUnload());

    getClassObject(CLSID_StartProcess, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    IStartProcess* starter = nullptr;
    // starter stays alive through the interface probes and identity checks and is released last,
    // as release.last.
    printResult(L"create.plain", factory->CreateInstance(nullptr, IID_IStartProcess,
                                                         reinterpret_cast<void**>(&starter)));
    factory->Release();
    printResult(L"unload.objectalive", canUnload());

    const struct { const wchar_t* name; IID id; } interfaces[] = {
        {L"IUnknown", IID_IUnknown},
        {L"IDispatch", IID_IDispatch},
        {L"IStartProcess", IID_IStartProcess},
        {L"IObjectSafety", IID_IObjectSafety},
        {L"IPersist", IID_IPersist},
        {L"IProvideClassInfo", IID_IProvideClassInfo},
        {L"IClassFactory", IID_IClassFactory},
        {L"IMarshal", IID_IMarshal},
    };
    // Each probe releases what it got, so the references held on starter end where they started.
    for (const auto& entry : interfaces) {
        IUnknown* answer = nullptr;
        printResult((std::wstring(L"qi.") + entry.name).c_str(),
                    starter->QueryInterface(entry.id, reinterpret_cast<void**>(&answer)));
        if (answer)
            answer->Release();
    }
    IUnknown* identity1 = nullptr;
    IUnknown* identity2 = nullptr;
    IDispatch* dispatch = nullptr;
    starter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity1));
    starter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity2));
    // COM identity: the IUnknown reached through two different interfaces must be the same
    // pointer; "same" is printed only when both are non-null and equal.
    print(std::wstring(L"identity=") + (identity1 && identity1 == identity2 ? L"same" : L"different"));
    UINT typeInfoCount = 0;
    dispatch->GetTypeInfoCount(&typeInfoCount);
    print(L"typeinfocount=" + std::to_wstring(typeInfoCount));
    identity1->Release();
    identity2->Release();
    dispatch->Release();
    // Prints the count Release returns for the last reference this code holds.
    print(L"release.last=" + std::to_wstring(starter->Release()));
    printResult(L"unload.released", canUnload());

    // Aggregation.
    getClassObject(CLSID_StartProcess, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    Outer outer;
    void* refused = nullptr;
    // COM requires IID_IUnknown whenever an outer object is given, so this request for
    // IStartProcess checks that the factory refuses it.
    printResult(L"aggregate.notunknown", factory->CreateInstance(&outer, IID_IStartProcess, &refused));
    printResult(L"aggregate.create", factory->CreateInstance(&outer, IID_IUnknown,
                                                             reinterpret_cast<void**>(&outer.inner)));
    factory->Release();
    IStartProcess* aggregated = nullptr;
    // Goes through Outer::QueryInterface to the inner object; aggregate.outerrefs then shows
    // whether the returned interface's AddRef reached the outer count, which was 1 before.
    printResult(L"aggregate.qi", outer.QueryInterface(IID_IStartProcess, reinterpret_cast<void**>(&aggregated)));
    print(L"aggregate.outerrefs=" + std::to_wstring(outer.references));
    IUnknown* outerIdentity = nullptr;
    // Asking the inner's interface for IUnknown shows whether it delegates to the outer: "outer"
    // means it returned &outer.
    aggregated->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&outerIdentity));
    print(std::wstring(L"aggregate.identity=") +
          (outerIdentity == static_cast<IUnknown*>(&outer) ? L"outer" : L"inner"));
    IPersist* persist = nullptr;
    // The outer does not forward IPersist, so if the inner delegates this query it lands in
    // foreignQueries.
    aggregated->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist));
    print(L"aggregate.delegatedqueries=" + std::to_wstring(outer.foreignQueries));
    outerIdentity->Release();
    aggregated->Release();
    print(L"aggregate.outerrefsafter=" + std::to_wstring(outer.references));
    printResult(L"unload.aggregatealive", canUnload());
    // Releasing the inner object's own IUnknown drops the last reference to it; its returned count
    // and unload.end close the sequence.
    print(L"aggregate.innerrelease=" + std::to_wstring(outer.inner->Release()));
    printResult(L"unload.end", canUnload());
    return 0;
}

// ---- type library -----------------------------------------------------------

std::wstring documentation(ITypeLib* library, ITypeInfo* info, MEMBERID member = MEMBERID_NIL)
{
    // Returns "name|doc", with an empty side for a missing string. Without a type info it asks the
    // library about itself (index -1); otherwise it asks about member of info, where MEMBERID_NIL
    // means the type itself.
    BSTR name = nullptr;
    BSTR doc = nullptr;
    if (info)
        info->GetDocumentation(member, &name, &doc, nullptr, nullptr);
    else
        library->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    std::wstring result = std::wstring(name ? name : L"") + L"|" + (doc ? doc : L"");
    SysFreeString(name);
    SysFreeString(doc);
    return result;
}

// Joins the names of the set flags with commas in table order: dual, oleautomation and
// dispatchable give "dual,oleautomation,dispatchable". Unlisted bits are dropped, and no flags
// give an empty string.
std::wstring flagNames(WORD flags)
{
    std::wstring names;
    const struct { WORD flag; const wchar_t* name; } known[] = {
        {TYPEFLAG_FAPPOBJECT, L"appobject"}, {TYPEFLAG_FCANCREATE, L"cancreate"},
        {TYPEFLAG_FLICENSED, L"licensed"}, {TYPEFLAG_FPREDECLID, L"predeclid"},
        {TYPEFLAG_FHIDDEN, L"hidden"}, {TYPEFLAG_FCONTROL, L"control"},
        {TYPEFLAG_FDUAL, L"dual"}, {TYPEFLAG_FNONEXTENSIBLE, L"nonextensible"},
        {TYPEFLAG_FOLEAUTOMATION, L"oleautomation"}, {TYPEFLAG_FRESTRICTED, L"restricted"},
        {TYPEFLAG_FAGGREGATABLE, L"aggregatable"}, {TYPEFLAG_FREPLACEABLE, L"replaceable"},
        {TYPEFLAG_FDISPATCHABLE, L"dispatchable"},
    };
    for (const auto& entry : known) {
        if (flags & entry.flag)
            names += (names.empty() ? L"" : L",") + std::wstring(entry.name);
    }
    return names;
}

// Braced registry form of the GUID; the 64-character buffer exceeds the 39 it needs.
std::wstring guidText(const GUID& guid)
{
    wchar_t text[64] = {};
    StringFromGUID2(guid, text, 64);
    return text;
}

// Prints one line per function: memid, the names, each parameter's VARTYPE marked "in" for input
// parameters, the return VARTYPE, the vtable offset and the documentation.
void printFunctions(const std::wstring& prefix, ITypeInfo* info, const TYPEATTR* attributes)
{
    // Only the interface's own members; the inherited IUnknown and IDispatch
    // members carry the reserved ids from 0x60000000 on.
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
        FUNCDESC* function = nullptr;
        if (FAILED(info->GetFuncDesc(i, &function)))
            continue;
        if (static_cast<unsigned long>(function->memid) >= 0x60000000UL) {
            info->ReleaseFuncDesc(function);
            continue;
        }
        // GetNames gives the function name first and then up to seven parameter names; each is
        // freed once it has been appended.
        BSTR names[8] = {};
        UINT count = 0;
        info->GetNames(function->memid, names, 8, &count);
        std::wstring line = prefix + L".func=" + std::to_wstring(function->memid);
        for (UINT n = 0; n < count; ++n) {
            line += std::wstring(n ? L"," : L" ") + names[n];
            SysFreeString(names[n]);
        }
        line += L" vt";
        for (SHORT p = 0; p < function->cParams; ++p)
            line += L"," + std::to_wstring(function->lprgelemdescParam[p].tdesc.vt) +
                    ((function->lprgelemdescParam[p].paramdesc.wParamFlags & PARAMFLAG_FIN) ? L"in" : L"");
        line += L" returns " + std::to_wstring(function->elemdescFunc.tdesc.vt);
        line += L" offset " + std::to_wstring(function->oVft);
        line += L" doc " + documentation(nullptr, info, function->memid);
        print(line);
        info->ReleaseFuncDesc(function);
    }
}

// Prints the registered library's attributes, then walks from the dispatch side of IStartProcess
// to its vtable side and that interface's base, and ends with the coclass and its first
// implemented interface.
int typelib()
{
    ITypeLib* library = nullptr;
    HRESULT hr = LoadRegTypeLib(LIBID_SorvikLib, 1, 0, 0x0409, &library);
    printResult(L"load", hr);
    if (FAILED(hr))
        return 1;
    TLIBATTR* libAttributes = nullptr;
    library->GetLibAttr(&libAttributes);
    print(L"lib=" + guidText(libAttributes->guid) + L" " + std::to_wstring(libAttributes->wMajorVerNum) + L"." +
          std::to_wstring(libAttributes->wMinorVerNum) + L" lcid " + std::to_wstring(libAttributes->lcid));
    library->ReleaseTLibAttr(libAttributes);
    print(L"lib.doc=" + documentation(library, nullptr));
    print(L"lib.count=" + std::to_wstring(library->GetTypeInfoCount()));

    ITypeInfo* dispatch = nullptr;
    library->GetTypeInfoOfGuid(IID_IStartProcess, &dispatch);
    TYPEATTR* attributes = nullptr;
    dispatch->GetTypeAttr(&attributes);
    print(L"iface.kind=" + std::to_wstring(attributes->typekind) + L" flags " + flagNames(attributes->wTypeFlags) +
          L" functions " + std::to_wstring(attributes->cFuncs));
    print(L"iface.doc=" + documentation(nullptr, dispatch));
    printFunctions(L"iface.dispatch", dispatch, attributes);
    dispatch->ReleaseTypeAttr(attributes);

    HREFTYPE reference = 0;
    ITypeInfo* vtable = nullptr;
    // For a dual interface, implemented type -1 (passed as UINT) of the dispinterface gives its
    // vtable interface.
    dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference);
    dispatch->GetRefTypeInfo(reference, &vtable);
    vtable->GetTypeAttr(&attributes);
    print(L"iface.vtable.kind=" + std::to_wstring(attributes->typekind) + L" flags " +
          flagNames(attributes->wTypeFlags) + L" functions " + std::to_wstring(attributes->cFuncs) + L" vtbl " +
          std::to_wstring(attributes->cbSizeVft));
    printFunctions(L"iface.vtable", vtable, attributes);
    vtable->ReleaseTypeAttr(attributes);

    ITypeInfo* base = nullptr;
    // Implemented type 0 of the vtable interface is its base; the GUID of the library holding it
    // shows where the base comes from.
    vtable->GetRefTypeOfImplType(0, &reference);
    vtable->GetRefTypeInfo(reference, &base);
    ITypeLib* baseLibrary = nullptr;
    UINT index = 0;
    base->GetContainingTypeLib(&baseLibrary, &index);
    baseLibrary->GetLibAttr(&libAttributes);
    print(L"iface.base=" + documentation(nullptr, base) + L" from " + guidText(libAttributes->guid));
    baseLibrary->ReleaseTLibAttr(libAttributes);
    baseLibrary->Release();
    base->Release();
    vtable->Release();
    dispatch->Release();

    ITypeInfo* coclass = nullptr;
    library->GetTypeInfoOfGuid(CLSID_StartProcess, &coclass);
    coclass->GetTypeAttr(&attributes);
    print(L"class.kind=" + std::to_wstring(attributes->typekind) + L" flags " + flagNames(attributes->wTypeFlags) +
          L" interfaces " + std::to_wstring(attributes->cImplTypes));
    coclass->ReleaseTypeAttr(attributes);
    print(L"class.doc=" + documentation(nullptr, coclass));
    INT implFlags = 0;
    // Flags and reference of the coclass's first implemented interface; " default" is appended
    // when it is marked as the default.
    coclass->GetImplTypeFlags(0, &implFlags);
    ITypeInfo* defaultInterface = nullptr;
    coclass->GetRefTypeOfImplType(0, &reference);
    coclass->GetRefTypeInfo(reference, &defaultInterface);
    print(L"class.interface=" + documentation(nullptr, defaultInterface) +
          ((implFlags & IMPLTYPEFLAG_FDEFAULT) ? L" default" : L""));
    defaultInterface->Release();
    coclass->Release();
    library->Release();
    return 0;
}

// ---- resources ---------------------------------------------------------------

int resources(const wchar_t* dllPath)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(dllPath, &handle);
    // A size of zero means no version resource: the vector still gets one byte so data() stays
    // valid, and the version lines are left out.
    std::vector<BYTE> data(size ? size : 1);
    if (size && GetFileVersionInfoW(dllPath, 0, size, data.data())) {
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) && info) {
            auto version = [](DWORD high, DWORD low) {
                return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
                       std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
            };
            print(L"version.file=" + version(info->dwFileVersionMS, info->dwFileVersionLS));
            print(L"version.product=" + version(info->dwProductVersionMS, info->dwProductVersionLS));
        }
    }
    // Loaded as a data file, so only its resources are read and none of its code runs. Absent
    // entries print as empty text or "missing".
    HMODULE dll = LoadLibraryExW(dllPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    wchar_t text[256] = {};
    LoadStringW(dll, 100, text, 256);
    print(std::wstring(L"string.100=") + text);
    print(std::wstring(L"typelib.resource=") +
          (FindResourceW(dll, MAKEINTRESOURCEW(1), L"TYPELIB") ? L"present" : L"missing"));
    return 0;
}

} // namespace

// Starts a single-threaded apartment for every mode, then dispatches on mode and argument count.
// An unknown mode or a wrong count returns 2, a failed COM start 3, and otherwise the mode's own
// status.
int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    const std::wstring mode = argv[1];
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 3;
    int status = 2;
    // call needs exactly eight arguments: the program name, the mode and the six call arguments.
    if (mode == L"call" && argc == 8)
        status = call(argv + 2);
    else if (mode == L"server" && argc == 3)
        status = server(argv[2]);
    else if (mode == L"typelib" && argc == 2)
        status = typelib();
    else if (mode == L"resources" && argc == 3)
        status = resources(argv[2]);
    CoUninitialize();
    return status;
}
