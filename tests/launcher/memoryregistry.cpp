/*
 * Keeps keys in a map by lower-cased path, each with its first-written spelling and its named
 * values. Each of the three editor writes takes one turn of the write counter first, and the turn
 * chosen by failWrite returns the stored failure and changes nothing. add is not counted as a
 * write and creates every missing ancestor, so setString on A\B\C also makes A and A\B.
 */
#include "memoryregistry.h"

namespace {

QString qs(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<int>(text.size()));
}

} // namespace

Sorvik::HResult MemoryRegistry::createKey(const std::u16string& path)
{
    if (nextWriteFails())
        return m_failure;
    add(qs(path));
    return Sorvik::ResultOk;
}

Sorvik::HResult MemoryRegistry::setString(const std::u16string& path, const std::u16string& name,
                                          const std::u16string& data)
{
    if (nextWriteFails())
        return m_failure;
    add(qs(path));
    m_keys[qs(path).toLower()].values.insert(qs(name), qs(data));
    return Sorvik::ResultOk;
}

Sorvik::HResult MemoryRegistry::deleteTree(const std::u16string& path)
{
    if (nextWriteFails())
        return m_failure;
    const QString lower = qs(path).toLower();
    // Removes the key and everything below it. Deleting "foo" removes "foo\bar" but keeps
    // "foobar", because a match must be followed by a backslash.
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it.key() == lower || it.key().startsWith(lower + QLatin1Char('\\')))
            it = m_keys.erase(it);
        else
            ++it;
    }
    return Sorvik::ResultOk;
}

void MemoryRegistry::failWrite(int index, Sorvik::HResult failure)
{
    // The index is relative to writes already made. After five writes, failWrite(2, f) sets 7, so
    // the third write from now fails, and only that one, since the counter never comes back.
    m_failing = index < 0 ? -1 : m_writes + index;
    m_failure = failure;
}

int MemoryRegistry::writes() const
{
    return m_writes;
}

QMap<QString, MemoryRegistry::Values> MemoryRegistry::keys() const
{
    QMap<QString, Values> result;
    for (const Key& key : m_keys)
        result.insert(key.path, key.values);
    return result;
}

bool MemoryRegistry::contains(const QString& path) const
{
    return m_keys.contains(path.toLower());
}

void MemoryRegistry::add(const QString& path, const Values& values)
{
    // Parents come into being with their child, as in the real registry.
    const QStringList parts = path.split(QLatin1Char('\\'));
    QString current;
    for (const QString& part : parts) {
        current = current.isEmpty() ? part : current + QLatin1Char('\\') + part;
        if (!m_keys.contains(current.toLower()))
            m_keys.insert(current.toLower(), Key{current, {}});
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        m_keys[path.toLower()].values.insert(it.key(), it.value());
}

bool MemoryRegistry::nextWriteFails()
{
    const int index = m_writes++;
    return index == m_failing;
}
