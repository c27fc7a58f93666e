#ifndef XSTATUSDELEGATE_H
#define XSTATUSDELEGATE_H

#include "editorregistry.h"

#include <QStyledItemDelegate>

class XStatusEditor;

// Status column of the list view. The cell is never painted as text: each
// row in the view's window carries a persistent XStatusEditor, and every
// paint of the cell draws the selection panel and hands the row's status
// value to that editor. The live editors are kept by task key (model role
// 33); the view owns them, and closed ones wait here to be reused.
class XStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit XStatusDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A spare editor (see destroyEditor) or a new one, filled from the row.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Keeps the closed editor as a spare for the next row the view opens.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The live editor of a task key; null when none.
    XStatusEditor* editorOf(qint64 key) const;
    int editorCount() const;

public slots:
    // Forgets a destroyed editor.
    void commitAndCloseEditor(XStatusEditor* editor);

private:
    mutable EditorRegistry<XStatusEditor> m_editors;
};

#endif // XSTATUSDELEGATE_H
