/*
 * Applies registration scripts through a RegistryEditor by walking each key tree depth first,
 * building each full path from parent to child after substituting parameters in names and data.
 * Registration writes a key, then its values, then its subkeys. Unregistration deletes whole
 * subtrees, except under NoRemove keys, where it descends instead. Both stop at the first failed
 * result and return it.
 */
#include "registrarscript.h"

#include "registryeditor.h"
#include "sorvikids.h"

namespace Sorvik {

namespace {

std::u16string joined(const std::u16string& parent, const std::u16string& name)
{
    // Top-level keys start from an empty parent, so their name is the whole path; e.g. "CLSID"
    // with child "X" joins to "CLSID\X".
    return parent.empty() ? name : parent + u"\\" + name;
}

RegistrarScript::Key key(std::u16string name, std::vector<RegistrarScript::Value> values,
                         std::vector<RegistrarScript::Key> subkeys = {},
                         RegistrarScript::Rule rule = RegistrarScript::Rule::Normal)
{
    return RegistrarScript::Key{std::move(name), rule, std::move(values), std::move(subkeys)};
}

RegistrarScript::Value defaultValue(std::u16string data)
{
    return RegistrarScript::Value{std::u16string(), std::move(data)};
}

} // namespace

RegistrarScript::RegistrarScript(std::vector<Key> keys)
    : m_keys(std::move(keys))
{
}

HResult RegistrarScript::registerKeys(RegistryEditor& registry, const Replacements& replacements) const
{
    for (const Key& k : m_keys) {
        const HResult result = registerKey(registry, std::u16string(), k, replacements);
        if (failed(result))
            return result;
    }
    return ResultOk;
}

HResult RegistrarScript::unregisterKeys(RegistryEditor& registry, const Replacements& replacements) const
{
    for (const Key& k : m_keys) {
        const HResult result = unregisterKey(registry, std::u16string(), k, replacements);
        if (failed(result))
            return result;
    }
    return ResultOk;
}

HResult RegistrarScript::registerKey(RegistryEditor& registry, const std::u16string& parent, const Key& k,
                                     const Replacements& replacements)
{
    const std::u16string path = joined(parent, replaced(k.name, replacements));
    HResult result = ResultOk;
    if (k.rule == Rule::ForceRemove) {
        // ForceRemove clears whatever is already under the key before it is rewritten, so stale
        // subkeys or values from an earlier registration do not survive.
        result = registry.deleteTree(path);
        if (failed(result))
            return result;
    }
    // The key is created before its values are set, so setString always writes into an existing
    // key; values are written in script order.
    result = registry.createKey(path);
    if (failed(result))
        return result;
    for (const Value& v : k.values) {
        result = registry.setString(path, v.name, replaced(v.data, replacements));
        if (failed(result))
            return result;
    }
    for (const Key& sub : k.subkeys) {
        // Subkeys are registered after the parent's values and under the parent's substituted
        // path.
        result = registerKey(registry, path, sub, replacements);
        if (failed(result))
            return result;
    }
    return ResultOk;
}

HResult RegistrarScript::unregisterKey(RegistryEditor& registry, const std::u16string& parent, const Key& k,
                                       const Replacements& replacements)
{
    const std::u16string path = joined(parent, replaced(k.name, replacements));
    // Normal and ForceRemove keys go with their whole subtree in one call, so the rules of their
    // subkeys are never consulted.
    if (k.rule != Rule::NoRemove)
        return registry.deleteTree(path);
    // A NoRemove key stays; only its subkeys are visited, each under its own rule.
    for (const Key& sub : k.subkeys) {
        const HResult result = unregisterKey(registry, path, sub, replacements);
        if (failed(result))
            return result;
    }
    return ResultOk;
}

std::u16string RegistrarScript::replaced(const std::u16string& text, const Replacements& replacements)
{
    // One pass from left to right; inserted text is never scanned again, so a
    // module path holding "%" cannot change the script.
    std::u16string result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        bool matched = false;
        // Replacements are tried in list order, and the first name that matches at pos wins, so a
        // name that is a prefix of another must come after it. Empty names are skipped, because
        // they would match everywhere without advancing.
        for (const auto& [name, value] : replacements) {
            if (!name.empty() && text.compare(pos, name.size(), name) == 0) {
                result += value;
                pos += name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            result += text[pos++];
    }
    return result;
}

RegistrarScript RegistrarScript::appIdScript()
{
    // Under AppID, %APPID% names a key that holds the project name, and a key named by the module
    // file points back to the id through its AppID value. NoRemove keeps the shared AppID key
    // itself.
    return RegistrarScript({
        key(u"AppID", {}, {
            key(u"%APPID%", {defaultValue(ProjectName)}),
            key(ModuleFileName, {Value{u"AppID", u"%APPID%"}}),
        }, Rule::NoRemove),
    });
}

RegistrarScript RegistrarScript::classScript()
{
    // The class id key is ForceRemove, so registering always rebuilds it from nothing, and the
    // empty Programmable key is ForceRemove as well. The CLSID parent is NoRemove. The two ProgID
    // keys are Normal and are deleted whole on unregistration.
    return RegistrarScript({
        key(ProgId, {defaultValue(ClassName)}, {
            key(u"CLSID", {defaultValue(ClassId)}),
        }),
        key(VersionIndependentProgId, {defaultValue(ClassName)}, {
            key(u"CLSID", {defaultValue(ClassId)}),
            key(u"CurVer", {defaultValue(ProgId)}),
        }),
        key(u"CLSID", {}, {
            key(ClassId, {defaultValue(ClassName)}, {
                key(u"ProgID", {defaultValue(ProgId)}),
                key(u"VersionIndependentProgID", {defaultValue(VersionIndependentProgId)}),
                key(u"Programmable", {}, {}, Rule::ForceRemove),
                key(u"InprocServer32", {defaultValue(u"%MODULE%"), Value{u"ThreadingModel", ThreadingModel}}),
                key(u"TypeLib", {defaultValue(LibId)}),
            }, Rule::ForceRemove),
        }, Rule::NoRemove),
    });
}

} // namespace Sorvik
