/*
 * Drives server registration and removal through a Target. The two registrar scripts write or
 * erase key trees under the chosen classes root, and the Target handles the type library. Both
 * scripts get the same placeholder table, which holds the application id and the module path. Only
 * install sets the per-user flag, and the flag then picks the root for every later call. Removal
 * runs the steps in the reverse order of registration.
 */
#include "serverregistration.h"

#include "registrarscript.h"
#include "sorvikids.h"

namespace Sorvik {

namespace {

// The keys are the placeholder texts that the scripts contain.
RegistrarScript::Replacements replacements(const std::u16string& modulePath)
{
    return {{u"%APPID%", AppId}, {u"%MODULE%", modulePath}};
}

// Only A to Z is folded, so the comparison does not depend on the locale: u'U' becomes u'u', and
// every other character passes through unchanged.
char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

ServerRegistration::ServerRegistration(Target& target)
    : m_target(target)
{
}

HResult ServerRegistration::registerServer(const std::u16string& modulePath)
{
    RegistryEditor& classes = m_target.classes(m_perUser);
    const auto values = replacements(modulePath);
    HResult result = RegistrarScript::appIdScript().registerKeys(classes, values);
    if (failed(result))
        return result;
    result = RegistrarScript::classScript().registerKeys(classes, values);
    if (failed(result))
        return result;
    return m_target.registerTypeLib(m_perUser, modulePath);
}

HResult ServerRegistration::unregisterServer()
{
    RegistryEditor& classes = m_target.classes(m_perUser);
    // Nothing removed depends on the module path.
    const auto values = replacements(std::u16string());
    HResult result = RegistrarScript::classScript().unregisterKeys(classes, values);
    if (failed(result))
        return result;
    result = m_target.unregisterTypeLib(m_perUser);
    if (failed(result))
        return result;
    return RegistrarScript::appIdScript().unregisterKeys(classes, values);
}

HResult ServerRegistration::install(bool install, const char16_t* commandLine, const std::u16string& modulePath)
{
    // The flag is never cleared, so a later call without "user" still works per user.
    if (isPerUserSwitch(commandLine))
        m_perUser = true;
    if (!install)
        return unregisterServer();
    const HResult result = registerServer(modulePath);
    // The cleanup result is dropped so that the caller sees the registration failure.
    if (failed(result))
        unregisterServer();
    return result;
}

bool ServerRegistration::perUser() const
{
    return m_perUser;
}

bool ServerRegistration::isPerUserSwitch(const char16_t* commandLine)
{
    if (!commandLine)
        return false;
    // Compared up to and including the terminating zero: "users" is no switch.
    static constexpr char16_t word[] = u"user";
    // This makes five comparisons: four letters and the zero. "User" matches. "use" fails at index
    // 3, because zero is not 'r'. "users" fails at index 4. The loop stops at the first mismatch,
    // so a shorter string is never read past its own zero.
    for (std::size_t i = 0; i < sizeof(word) / sizeof(word[0]); ++i) {
        if (asciiLower(commandLine[i]) != word[i])
            return false;
    }
    return true;
}

} // namespace Sorvik
