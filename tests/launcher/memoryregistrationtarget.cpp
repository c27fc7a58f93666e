/*
 * Routes class keys to the user or machine root as perUser picks and records the type library as
 * one key holding the module path. A preset typeLibFailure is returned before any write, and
 * removal deletes that key's tree.
 */
#include "memoryregistrationtarget.h"

#include "sorvikids.h"

Sorvik::RegistryEditor& MemoryRegistrationTarget::classes(bool perUser)
{
    return perUser ? user : machine;
}

Sorvik::HResult MemoryRegistrationTarget::registerTypeLib(bool perUser, const std::u16string& modulePath)
{
    if (Sorvik::failed(typeLibFailure))
        return typeLibFailure;
    const std::u16string key = typeLibKey().toStdU16String();
    MemoryRegistry& root = perUser ? user : machine;
    return root.setString(key, u"", modulePath);
}

Sorvik::HResult MemoryRegistrationTarget::unregisterTypeLib(bool perUser)
{
    MemoryRegistry& root = perUser ? user : machine;
    return root.deleteTree(typeLibKey().toStdU16String());
}

QString MemoryRegistrationTarget::typeLibKey()
{
    return QStringLiteral("TypeLib\\") + QString::fromUtf16(Sorvik::LibId);
}
