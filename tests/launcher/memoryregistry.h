#ifndef MEMORYREGISTRY_H
#define MEMORYREGISTRY_H

#include "registryeditor.h"

#include <QMap>
#include <QString>

// A registry root held in memory, for testing registration logic: keys are
// compared without regard to case like the real registry, and any write can be
// made to fail to test the way out of a half-done registration.
class MemoryRegistry final : public Sorvik::RegistryEditor
{
public:
    // Values of one key by name ("" is the unnamed value).
    using Values = QMap<QString, QString>;

    Sorvik::HResult createKey(const std::u16string& path) override;
    Sorvik::HResult setString(const std::u16string& path, const std::u16string& name,
                              const std::u16string& data) override;
    Sorvik::HResult deleteTree(const std::u16string& path) override;

    // Every change (create, set, delete) counts as one write; the write with
    // this index (0-based, counted from now) fails with failure and changes
    // nothing. Negative: nothing fails.
    void failWrite(int index, Sorvik::HResult failure);
    int writes() const;

    // Key paths as written (the case of their first creation), with values.
    QMap<QString, Values> keys() const;
    bool contains(const QString& path) const;
    void add(const QString& path, const Values& values = {});

private:
    bool nextWriteFails();

    struct Key
    {
        QString path;
        Values values;
    };
    QMap<QString, Key> m_keys; // by lower-case path
    int m_writes = 0;
    int m_failing = -1;
    Sorvik::HResult m_failure = 0;
};

#endif // MEMORYREGISTRY_H
