#ifndef PRESETPROFILEINFO_H
#define PRESETPROFILEINFO_H

#include <string>

// The listing of one preset in the manager: what a preset chooser shows.
class PresetProfileInfo
{
public:
    PresetProfileInfo() = default;
    PresetProfileInfo(const std::wstring &id, const std::wstring &name, const std::wstring &sname,
                      int type, int order);

    const std::wstring &GetID() const { return m_id; }     // identifier = preset file name without ".preset"
    const std::wstring &GetName() const { return m_name; } // display name
    const std::wstring &GetSName() const { return m_sname; } // short name
    int GetType() const { return m_type; }                 // PresetProfile::PROFILE_TYPE number
    int GetOrder() const { return m_order; }               // the "order" key that sorts the list

private:
    std::wstring m_id;
    std::wstring m_name;
    std::wstring m_sname;
    int m_type = 0;
    int m_order = 0;
};

#endif // PRESETPROFILEINFO_H
