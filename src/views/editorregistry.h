#ifndef EDITORREGISTRY_H
#define EDITORREGISTRY_H

#include "viewslog.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QMap>
#include <QModelIndex>
#include <QVector>
#include <QWidget>

// The persistent editors of a delegate, one per task key. An editor that is
// deleted leaves the registry; a newer editor under the same key replaces the
// older one without being dropped when the older one goes.
//
// The view opens editors only for the rows in its window. An editor whose row
// leaves the window is parked here as a spare (hidden, under no key) and
// handed out again for the next row that comes into view, so scrolling moves
// a fixed set of widgets instead of building new ones.
template <typename Editor>
class EditorRegistry
{
public:
    // More spares than this are never kept: a window holds far fewer rows.
    static constexpr int MaxSpares = 256;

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
    int spareCount() const { return m_spares.size(); }

    // Forgets an editor, live or spare (it is being destroyed).
    void remove(Editor* editor)
    {
        m_spares.removeOne(editor);
        unregister(editor);
    }

    // Keeps a closed editor for reuse. False when there is no room; the
    // caller deletes the editor then.
    bool park(Editor* editor)
    {
        if (m_spares.size() >= MaxSpares || m_spares.contains(editor))
            return false;
        unregister(editor);
        m_spares.append(editor);
        return true;
    }

    // A spare editor that lives in parent; null when there is none.
    Editor* takeSpare(const QWidget* parent)
    {
        for (int i = m_spares.size() - 1; i >= 0; --i) {
            Editor* editor = m_spares.at(i);
            if (editor->parentWidget() == parent) {
                m_spares.remove(i);
                return editor;
            }
        }
        return nullptr;
    }

    // Whether the row of index is selected in the view whose viewport is
    // parent, so that an editor opened there shows the right state at once.
    static bool isSelected(const QWidget* parent, const QModelIndex& index)
    {
        const auto* view = parent ? qobject_cast<const QAbstractItemView*>(parent->parentWidget()) : nullptr;
        return view && view->selectionModel() && view->selectionModel()->isSelected(index);
    }

private:
    void unregister(Editor* editor)
    {
        const auto found = m_keys.find(editor);
        if (found == m_keys.end())
            return;
        const auto entry = m_editors.find(found.value());
        if (entry != m_editors.end() && entry.value() == editor)
            m_editors.erase(entry);
        m_keys.erase(found);
    }

    QMap<qint64, Editor*> m_editors;
    QHash<Editor*, qint64> m_keys;
    QVector<Editor*> m_spares;
};

#endif // EDITORREGISTRY_H
