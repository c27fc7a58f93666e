#ifndef EDITORREGISTRY_H
#define EDITORREGISTRY_H

#include "viewslog.h"

#include <QHash>
#include <QMap>
#include <QModelIndex>

// The persistent editors of a delegate, one per task key. An editor that is
// deleted leaves the registry; a newer editor under the same key replaces the
// older one without being dropped when the older one goes.
template <typename Editor>
class EditorRegistry
{
public:
    void add(const QModelIndex& index, qint64 key, Editor* editor)
    {
        if (m_editors.contains(key))
            qCDebug(lcViews) << "error createEditor:" << index << key;
        else
            qCDebug(lcViews) << "createEditor:" << index << key;
        m_editors.insert(key, editor);
        m_keys.insert(editor, key);
    }

    Editor* editorOf(qint64 key) const { return m_editors.value(key); }
    int count() const { return m_editors.size(); }

    void remove(Editor* editor)
    {
        const auto found = m_keys.find(editor);
        if (found == m_keys.end())
            return;
        const auto entry = m_editors.find(found.value());
        if (entry != m_editors.end() && entry.value() == editor)
            m_editors.erase(entry);
        m_keys.erase(found);
    }

private:
    QMap<qint64, Editor*> m_editors;
    QHash<Editor*, qint64> m_keys;
};

#endif // EDITORREGISTRY_H
