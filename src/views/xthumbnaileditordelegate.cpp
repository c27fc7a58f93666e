#include "xthumbnaileditordelegate.h"

#include "viewslog.h"
#include "xtaskmodel.h"
#include "xthumbnaileditor.h"

XThumbnailEditorDelegate::XThumbnailEditorDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void XThumbnailEditorDelegate::paint(QPainter*, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    updateEditor(index, option.state & QStyle::State_Selected);
}

void XThumbnailEditorDelegate::updateEditor(const QModelIndex& index, bool selected) const
{
    XThumbnailEditor* editor = m_editors.value(index.data(XTaskModel::TaskKeyRole).toLongLong());
    if (!editor)
        return;
    editor->setSelected(selected);
    editor->setIndex(const_cast<QAbstractItemModel*>(index.model()), index.row());
}

QSize XThumbnailEditorDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(160, 145);
}

QWidget* XThumbnailEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    auto* editor = new XThumbnailEditor(parent);
    connect(editor, &XThumbnailEditor::editorDeleted, this, &XThumbnailEditorDelegate::commitAndCloseEditor);
    const qint64 key = index.data(XTaskModel::TaskKeyRole).toLongLong();
    if (m_editors.contains(key))
        qCDebug(lcViews) << "error createEditor:" << index << key;
    else
        qCDebug(lcViews) << "createEditor:" << index << key;
    m_editors.insert(key, editor);
    m_keys.insert(editor, key);
    return editor;
}

void XThumbnailEditorDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
}

void XThumbnailEditorDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

XThumbnailEditor* XThumbnailEditorDelegate::editorOf(qint64 key) const
{
    return m_editors.value(key);
}

int XThumbnailEditorDelegate::editorCount() const
{
    return m_editors.size();
}

void XThumbnailEditorDelegate::commitAndCloseEditor(XThumbnailEditor* editor)
{
    const auto found = m_keys.find(editor);
    if (found == m_keys.end())
        return;
    // A newer editor may have replaced this one under the same key.
    const auto entry = m_editors.find(found.value());
    if (entry != m_editors.end() && entry.value() == editor)
        m_editors.erase(entry);
    m_keys.erase(found);
}
