#ifndef SORVIKIDS_H
#define SORVIKIDS_H

// The fixed identities of the launcher server. Text form, as it appears in the
// registry; the binary GUIDs come from the type library's generated header on
// Windows. Kept free of any platform header so the portable core can use it.
namespace Sorvik {

inline constexpr char16_t LibId[] = u"{7CB83CCB-BBF8-4DB3-ADED-FAA01F0B72CD}";
inline constexpr char16_t ClassId[] = u"{A081ACE7-42BE-4AC9-AEA2-E319EA79F73A}";
inline constexpr char16_t InterfaceId[] = u"{E656E063-D3DC-4372-A480-79CE8425D698}";
inline constexpr char16_t AppId[] = u"{7AABB330-C634-497A-AC05-F95858197A98}";

inline constexpr char16_t ProgId[] = u"Sorvik.StartProcess.1";
inline constexpr char16_t VersionIndependentProgId[] = u"Sorvik.StartProcess";
inline constexpr char16_t ClassName[] = u"StartProcess Class";
inline constexpr char16_t ProjectName[] = u"Sorvik";
inline constexpr char16_t ModuleFileName[] = u"Sorvik.DLL";
inline constexpr char16_t ThreadingModel[] = u"Apartment";

// Type library version and locale; the library is registered and looked up
// under exactly these.
inline constexpr unsigned short LibMajorVersion = 1;
inline constexpr unsigned short LibMinorVersion = 0;
inline constexpr unsigned long LibLocale = 0x0409;

// Resource ids of the two registration scripts (application id entries, class
// entries) and of the project name in the string table.
inline constexpr int AppIdScriptId = 101;
inline constexpr int ClassScriptId = 102;
inline constexpr int ProjectNameStringId = 100;

} // namespace Sorvik

#endif // SORVIKIDS_H
