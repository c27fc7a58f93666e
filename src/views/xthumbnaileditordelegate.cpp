/*
 * Delegate for the thumbnail view that paints nothing itself. Each paint finds the row's
 * persistent editor by task key and passes it the selection, the model and the row, and the editor
 * refreshes from the model. Editors are registered when created, parked for reuse on destroy when
 * the registry takes them, and removed when they signal their deletion. setEditorData and
 * setModelData are empty, so the model is never written.
 */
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
    XThumbnailEditor* editor = m_editors.editorOf(index.data(XTaskModel::TaskKeyRole).toLongLong());
    if (!editor)
        return;
    editor->setSelected(selected);
    // index.model() is const, but setIndex takes a non-const model; the shown editor code only
    // reads from it.
    editor->setIndex(const_cast<QAbstractItemModel*>(index.model()), index.row());
}

QSize XThumbnailEditorDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(160, 145);
}

QWidget* XThumbnailEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    XThumbnailEditor* editor = m_editors.takeSpare(parent);
    if (!editor) {
        editor = new XThumbnailEditor(parent);
        // A spare was connected when it was first made, so only new editors are connected here.
        connect(editor, &XThumbnailEditor::editorDeleted, this, &XThumbnailEditorDelegate::commitAndCloseEditor);
    }
    const qint64 key = index.data(XTaskModel::TaskKeyRole).toLongLong();
    m_editors.add(index, key, editor);
    // A new or reused editor shows its row at once, not one paint later.
    updateEditor(index, EditorRegistry<XThumbnailEditor>::isSelected(parent, index));
    // updateEditor is called directly, so the card is filled now instead of on the posted refresh.
    editor->updateEditor();
    return editor;
}

void XThumbnailEditorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    auto* thumbnail = qobject_cast<XThumbnailEditor*>(editor);
    if (thumbnail && m_editors.park(thumbnail))
        return;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void XThumbnailEditorDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
}

void XThumbnailEditorDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

XThumbnailEditor* XThumbnailEditorDelegate::editorOf(qint64 key) const
{
    return m_editors.editorOf(key);
}

int XThumbnailEditorDelegate::editorCount() const
{
    return m_editors.count();
}

void XThumbnailEditorDelegate::commitAndCloseEditor(XThumbnailEditor* editor)
{
    m_editors.remove(editor);
}
