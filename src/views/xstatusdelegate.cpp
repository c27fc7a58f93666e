/*
 * Delegate for the status column that draws no cell text itself. paint draws only the selection or
 * hover panel, then finds the row's persistent editor by task key and passes it the display value,
 * the progress value and text, and the selection. createEditor registers each editor under its
 * index and key, and destroyEditor parks it for reuse when the registry takes it. An editor's
 * editorDeleted signal removes it from the registry. setEditorData and setModelData are empty, so
 * the model is never written.
 */
#include "xstatusdelegate.h"

#include "viewslog.h"
#include "xstatuseditor.h"
#include "xtaskmodel.h"

#include <QAbstractItemView>
#include <QPainter>

XStatusDelegate::XStatusDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void XStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Marking the option active keeps the selection panel in its active colours while the
        // window is inactive.
        opt.state |= QStyle::State_Active;
        painter->save();
        // Without a widget there is no style to ask, so the palette's highlight brush fills the
        // cell instead.
        if (opt.widget)
            opt.widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
        else
            painter->fillRect(opt.rect, opt.palette.highlight());
        painter->restore();
    }

    const qint64 key = index.data(XTaskModel::TaskKeyRole).toLongLong();
    XStatusEditor* editor = m_editors.editorOf(key);
    if (!editor) {
        qCDebug(lcViews) << "XStatusDelegate::paint, find task Failed, pointer=" << key << "," << m_editors.count();
        return;
    }
    editor->setData(index.data(Qt::DisplayRole));
    editor->setProgress(index.data(XTaskModel::ProgressValueRole), index.data(XTaskModel::ProgressTextRole).toString());
    editor->setSelected(option.state & QStyle::State_Selected);
}

QSize XStatusDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(60, 28);
}

QWidget* XStatusDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    XStatusEditor* editor = m_editors.takeSpare(parent);
    if (!editor) {
        editor = new XStatusEditor(parent);
        // Only new editors are connected; a spare was connected when it was first made, and
        // connecting it again would deliver editorDeleted to commitAndCloseEditor twice.
        connect(editor, &XStatusEditor::editorDeleted, this, &XStatusDelegate::commitAndCloseEditor);
    }
    const qint64 key = index.data(XTaskModel::TaskKeyRole).toLongLong();
    m_editors.add(index, key, editor);
    // A new or reused editor shows its row at once, not one paint later.
    editor->setData(index.data(Qt::DisplayRole));
    editor->updateEditor();
    // The option's state is not used here; the selection comes from the registry's isSelected,
    // asked with the view's parent widget and the index.
    editor->setSelected(EditorRegistry<XStatusEditor>::isSelected(parent, index));
    return editor;
}

void XStatusDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    auto* status = qobject_cast<XStatusEditor*>(editor);
    if (status && m_editors.park(status))
        return;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void XStatusDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
}

void XStatusDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

XStatusEditor* XStatusDelegate::editorOf(qint64 key) const
{
    return m_editors.editorOf(key);
}

int XStatusDelegate::editorCount() const
{
    return m_editors.count();
}

void XStatusDelegate::commitAndCloseEditor(XStatusEditor* editor)
{
    m_editors.remove(editor);
}
