#ifndef REGISTRARSCRIPT_H
#define REGISTRARSCRIPT_H

#include "hresult.h"

#include <string>
#include <utility>
#include <vector>

namespace Sorvik {

class RegistryEditor;

// One registration script: a tree of keys with their string values and a
// removal rule per key, written on registration and taken away on
// unregistration. Key names and value data may hold replaceable parameters
// such as "%MODULE%" and "%APPID%".
class RegistrarScript
{
public:
    enum class Rule {
        Normal,      // written; deleted with its whole subtree on unregistration
        ForceRemove, // like Normal, and deleted with its subtree before it is written
        NoRemove     // a shared parent: written, never deleted; its subkeys follow their own rules
    };

    struct Value
    {
        std::u16string name; // empty: the key's unnamed (default) value
        std::u16string data;
    };

    struct Key
    {
        std::u16string name;
        Rule rule = Rule::Normal;
        std::vector<Value> values;
        std::vector<Key> subkeys;
    };

    using Replacements = std::vector<std::pair<std::u16string, std::u16string>>;

    explicit RegistrarScript(std::vector<Key> keys);

    // Stops at and returns the first failure.
    HResult registerKeys(RegistryEditor& registry, const Replacements& replacements) const;
    // Keys that are already gone count as removed, so removal may be repeated
    // and may follow a partial registration.
    HResult unregisterKeys(RegistryEditor& registry, const Replacements& replacements) const;

    // The application id entries (resource id 101; uses "%APPID%").
    static RegistrarScript appIdScript();
    // The ProgID and class entries (resource id 102; uses "%MODULE%").
    static RegistrarScript classScript();

    static std::u16string replaced(const std::u16string& text, const Replacements& replacements);

private:
    static HResult registerKey(RegistryEditor& registry, const std::u16string& parent, const Key& key,
                               const Replacements& replacements);
    static HResult unregisterKey(RegistryEditor& registry, const std::u16string& parent, const Key& key,
                                 const Replacements& replacements);

    std::vector<Key> m_keys;
};

} // namespace Sorvik

#endif // REGISTRARSCRIPT_H
