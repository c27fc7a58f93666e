/*
 * Turns a preset file into two ordered lists of key/value pairs. Read accepts only a regular file
 * of at most kMaxFileBytes and hands its bytes to Parse, which decodes them, drops a leading
 * byte-order mark and walks the lines, keeping only key=value lines under [preset] or [items].
 * Keys under [preset] are stored lower-cased so that Header can find them by exact comparison,
 * while item names keep their spelling. Read and Parse both empty the lists first, so the lists
 * always reflect a single file and a failed Read leaves them empty.
 */
#include "presetfile.h"

#include "presettext.h"

#include <filesystem>
#include <fstream>

const wchar_t *const PresetFile::kSuffix = L".preset";

bool PresetFile::Read(const std::wstring &path)
{
    m_headers.clear();
    m_items.clear();
    // Only regular files: a directory reads as empty and a FIFO would block.
    const std::filesystem::path file(PresetText::ToUtf8(path));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // Read one byte more than allowed to tell a full-size file from a larger one.
    std::string bytes(kMaxFileBytes + 1, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    const std::streamsize got = in.gcount();
    // A 65536-byte file gives got = 65536 and is read; one byte more gives 65537 and the file is
    // refused.
    if (got < 0 || static_cast<size_t>(got) > kMaxFileBytes)
        return false;
    bytes.resize(static_cast<size_t>(got));
    Parse(bytes);
    return true;
}

void PresetFile::Parse(const std::string &utf8)
{
    m_headers.clear();
    m_items.clear();
    std::wstring text = PresetText::FromUtf8(utf8);
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);

    enum Section { None, Preset, Items, Other } section = None;
    size_t pos = 0;
    // The <= lets the text after the last newline count as a line; a trailing newline then yields
    // one empty line, which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        line = PresetText::Trim(line);
        if (line.empty() || line[0] == L'#' || line[0] == L';')
            continue;
        if (line[0] == L'[') {
            const std::wstring name = PresetText::Lower(line);
            // Section names match ignoring case; any other bracketed line opens a section whose
            // lines are ignored until the next [preset] or [items].
            section = name == L"[preset]" ? Preset : name == L"[items]" ? Items : Other;
            continue;
        }
        const size_t eq = line.find(L'=');
        // Lines before the first section header are ignored as well.
        if (eq == std::wstring::npos || section == None || section == Other)
            continue;
        const std::wstring key = PresetText::Trim(line.substr(0, eq));
        const std::wstring value = PresetText::Trim(line.substr(eq + 1));
        if (key.empty())
            continue;
        Pairs &target = section == Preset ? m_headers : m_items;
        const std::wstring wanted = section == Preset ? PresetText::Lower(key) : key;
        bool replaced = false;
        for (auto &pair : target) {
            // Matching ignores case, so "VCodec=x" followed by "vcodec=y" leaves one item named
            // "VCodec" with the value y.
            if (PresetText::EqualsNoCase(pair.first, wanted)) {
                pair.second = value; // a repeated key: the last value wins
                replaced = true;
                break;
            }
        }
        if (!replaced)
            target.emplace_back(wanted, value);
    }
}

std::wstring PresetFile::Header(const std::wstring &key) const
{
    for (const auto &pair : m_headers) {
        if (pair.first == key)
            return pair.second;
    }
    return std::wstring();
}
