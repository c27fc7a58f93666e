/*
 * Keeps one process-wide list of preset listings. SetIDFilter splits the filter into identifiers
 * once; Load then tests each "<id>.preset" file name with PassesFilter, reads the match through
 * PresetProfile, records its name, short name, type and order, and sorts the list. GetProfileInfo
 * and FindProfileInfo return pointers into that list, which the next Load or Clear invalidates.
 */
#include "presetmanager.h"

#include "presetfile.h"
#include "presetprofile.h"
#include "presettext.h"

#include <algorithm>
#include <filesystem>

PresetManager &PresetManager::GetInstance()
{
    // A function-local static, built on the first call.
    static PresetManager manager;
    return manager;
}

void PresetManager::SetIDFilter(const std::wstring &filter)
{
    m_filter = filter;
    m_filterIds.clear();
    size_t pos = 0;
    // Example: "mp3||wav|" gives the pieces "mp3", "", "wav" and "" and keeps mp3 and wav; the <=
    // also reads the piece after the last '|'.
    while (pos <= filter.size()) {
        size_t end = filter.find(L'|', pos);
        if (end == std::wstring::npos)
            end = filter.size();
        const std::wstring id = PresetText::Trim(filter.substr(pos, end - pos));
        if (!id.empty())
            m_filterIds.push_back(id);
        pos = end + 1;
    }
}

bool PresetManager::PassesFilter(const std::wstring &id) const
{
    if (m_filterIds.empty())
        return true;
    return std::find(m_filterIds.begin(), m_filterIds.end(), id) != m_filterIds.end();
}

bool PresetManager::Load(const std::wstring &folder)
{
    namespace fs = std::filesystem;
    m_infos.clear();
    std::error_code ec;
    // The error_code overloads report failures instead of throwing. An unreadable folder returns
    // false with the list already empty, while an error during iteration stops the walk but keeps
    // and sorts what was found.
    fs::directory_iterator it(fs::path(PresetText::ToUtf8(folder)), ec);
    if (ec)
        return false;
    const std::wstring suffix = PresetFile::kSuffix;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::wstring fileName = PresetText::FromUtf8(it->path().filename().string());
        // The name must be longer than the suffix, so a file named only ".preset" gives no empty
        // identifier; the suffix comparison is case-sensitive.
        if (fileName.size() <= suffix.size()
            || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::wstring id = fileName.substr(0, fileName.size() - suffix.size());
        if (!PresetText::IsValidId(id) || !PassesFilter(id))
            continue;
        PresetProfile profile;
        profile.SetID(id);
        // Only files that say what they make are presets; anything else in
        // the folder stays out of the choosers.
        if (!profile.Load(folder) || profile.GetType() == PresetProfile::PROFILE_TYPE_NONE)
            continue;
        // A preset without a display name is listed under its identifier.
        const std::wstring name = profile.GetName().empty() ? id : profile.GetName();
        m_infos.emplace_back(id, name, profile.GetSName(), profile.GetType(), profile.GetOrder());
    }
    std::sort(m_infos.begin(), m_infos.end(), [](const PresetProfileInfo &a, const PresetProfileInfo &b) {
        if (a.GetOrder() != b.GetOrder())
            return a.GetOrder() < b.GetOrder();
        // Identifiers come from distinct file names, so this tie-break makes the order complete.
        return a.GetID() < b.GetID();
    });
    return true;
}

const PresetProfileInfo *PresetManager::GetProfileInfo(size_t index) const
{
    return index < m_infos.size() ? &m_infos[index] : nullptr;
}

const PresetProfileInfo *PresetManager::FindProfileInfo(const std::wstring &id) const
{
    for (const auto &info : m_infos) {
        if (info.GetID() == id)
            return &info;
    }
    return nullptr;
}
