#ifndef REGISTRYEDITOR_H
#define REGISTRYEDITOR_H

#include "hresult.h"

#include <string>

namespace Sorvik {

// Write access to one registry root (the machine's classes, or the current
// user's). Paths are relative to that root, parts joined by backslashes.
class RegistryEditor
{
public:
    virtual ~RegistryEditor() = default;

    // Creates the key and any missing parent.
    virtual HResult createKey(const std::u16string& path) = 0;
    // Creates the key if needed and sets a string value; an empty name is the
    // key's unnamed (default) value.
    virtual HResult setString(const std::u16string& path, const std::u16string& name,
                              const std::u16string& data) = 0;
    // Deletes the key with all its subkeys and values. A key that does not
    // exist counts as deleted.
    virtual HResult deleteTree(const std::u16string& path) = 0;
};

} // namespace Sorvik

#endif // REGISTRYEDITOR_H
