#ifndef PRESETMANAGER_H
#define PRESETMANAGER_H

#include "presetprofileinfo.h"

#include <string>
#include <vector>

// The process-wide list of the presets in a preset folder.
//
// Load(folder) reads every "<id>.preset" file of the folder (not its
// sub-folders) whose identifier passes the filter, and lists them sorted by
// their "order" key and then by identifier, so the order does not depend on
// the file system. Files that cannot be read or are not presets are skipped.
// Meant for one thread (the GUI thread); it is not locked.
class PresetManager
{
public:
    static PresetManager &GetInstance();

    // A "|"-separated list of identifiers, e.g. "mp3|wav|mp2". Blanks around
    // the pieces and empty pieces are ignored; identifiers match exactly
    // (case-sensitive). An empty filter lists every preset. Applies to the
    // next Load.
    void SetIDFilter(const std::wstring &filter);
    const std::wstring &GetIDFilter() const { return m_filter; }
    // True when the identifier passes the current filter.
    bool PassesFilter(const std::wstring &id) const;

    // Replaces the list with the presets of the folder. False when the folder
    // cannot be read (the list is then empty).
    bool Load(const std::wstring &folder);
    void Clear() { m_infos.clear(); }

    const std::vector<PresetProfileInfo> &GetProfileInfos() const { return m_infos; }
    size_t GetCount() const { return m_infos.size(); }
    // Null when index is out of range / when the identifier is not listed.
    const PresetProfileInfo *GetProfileInfo(size_t index) const;
    const PresetProfileInfo *FindProfileInfo(const std::wstring &id) const;

    PresetManager(const PresetManager &) = delete;
    PresetManager &operator=(const PresetManager &) = delete;

private:
    PresetManager() = default;

    std::wstring m_filter;
    std::vector<std::wstring> m_filterIds;
    std::vector<PresetProfileInfo> m_infos;
};

#endif // PRESETMANAGER_H
