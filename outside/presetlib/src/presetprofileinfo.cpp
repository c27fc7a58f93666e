/*
 * Stores the five values of one preset listing, as PresetManager::Load passes them.
 */
#include "presetprofileinfo.h"

PresetProfileInfo::PresetProfileInfo(const std::wstring &id, const std::wstring &name,
                                     const std::wstring &sname, int type, int order)
    : m_id(id), m_name(name), m_sname(sname), m_type(type), m_order(order)
{
}
