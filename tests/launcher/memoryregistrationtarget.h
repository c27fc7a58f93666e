#ifndef MEMORYREGISTRATIONTARGET_H
#define MEMORYREGISTRATIONTARGET_H

#include "memoryregistry.h"
#include "serverregistration.h"

// Registration into two in-memory roots (machine and current user). The type
// library's registration is represented by its "TypeLib\{LIBID}" key in the
// chosen root, and can be made to fail.
class MemoryRegistrationTarget final : public Sorvik::ServerRegistration::Target
{
public:
    Sorvik::RegistryEditor& classes(bool perUser) override;
    Sorvik::HResult registerTypeLib(bool perUser, const std::u16string& modulePath) override;
    Sorvik::HResult unregisterTypeLib(bool perUser) override;

    MemoryRegistry machine;
    MemoryRegistry user;
    Sorvik::HResult typeLibFailure = Sorvik::ResultOk;

    static QString typeLibKey();
};

#endif // MEMORYREGISTRATIONTARGET_H
