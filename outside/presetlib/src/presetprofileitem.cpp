/*
 * Holds one named preset setting; IsOn compares its lower-cased, trimmed value against four words
 * that mean off.
 */
#include "presetprofileitem.h"

#include "presettext.h"

PresetProfileItem::PresetProfileItem(const std::wstring &name, const std::wstring &value)
    : m_name(name), m_value(value)
{
}

bool PresetProfileItem::IsOn() const
{
    const std::wstring v = PresetText::Lower(PresetText::Trim(m_value));
    return v != L"0" && v != L"false" && v != L"no" && v != L"off";
}
