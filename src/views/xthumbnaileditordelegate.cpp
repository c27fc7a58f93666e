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
    m_editors.add(index, key, editor);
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
