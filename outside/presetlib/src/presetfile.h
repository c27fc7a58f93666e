#ifndef PRESETFILE_H
#define PRESETFILE_H

#include <string>
#include <utility>
#include <vector>

// The raw content of one preset file: the keys of its [preset] section and
// the items of its [items] section, both in file order. Parsing never fails:
// lines it cannot read are skipped, so a damaged file gives what it still holds.
class PresetFile
{
public:
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

    // Larger files are not presets and are not read.
    static const size_t kMaxFileBytes = 64 * 1024;
    static const wchar_t *const kSuffix; // ".preset"

    // False when the file cannot be opened or is larger than kMaxFileBytes.
    bool Read(const std::wstring &path);
    void Parse(const std::string &utf8);

    // Value of a [preset] key (keys are lower-case), empty when absent.
    std::wstring Header(const std::wstring &key) const;
    const Pairs &Headers() const { return m_headers; }
    const Pairs &Items() const { return m_items; }

private:
    Pairs m_headers;
    Pairs m_items;
};

#endif // PRESETFILE_H
