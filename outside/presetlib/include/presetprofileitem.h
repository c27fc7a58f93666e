#ifndef PRESETPROFILEITEM_H
#define PRESETPROFILEITEM_H

#include <string>

// One named setting of a preset, for example "vcodec" = "h264" or "s" = "320x240".
// Item names are compared ignoring ASCII case; the stored name keeps its spelling.
class PresetProfileItem
{
public:
    PresetProfileItem() = default;
    PresetProfileItem(const std::wstring &name, const std::wstring &value);

    const std::wstring &GetName() const { return m_name; }
    const std::wstring &GetValue() const { return m_value; }
    void SetValue(const std::wstring &value) { m_value = value; }

    // True for an on/off item ("an", "vn") that is switched on: present with a
    // value other than "0", "false", "no" or "off" (ignoring case). An empty
    // value counts as on, because the item's presence is what it says.
    bool IsOn() const;

private:
    std::wstring m_name;
    std::wstring m_value;
};

#endif // PRESETPROFILEITEM_H
