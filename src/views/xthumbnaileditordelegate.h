#ifndef XTHUMBNAILEDITORDELEGATE_H
#define XTHUMBNAILEDITORDELEGATE_H

#include "editorregistry.h"

#include <QStyledItemDelegate>

class XThumbnailEditor;

// The single column of the thumbnail view. It draws nothing itself: each row
// in the view's window carries a persistent XThumbnailEditor, and every paint
// of the cell tells that editor its selection state and row so that it
// refreshes itself. The live editors are kept by task key (model role 33);
// the view owns them, and closed ones wait here to be reused.
class XThumbnailEditorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit XThumbnailEditorDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A spare editor (see destroyEditor) or a new one, filled from the row.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Keeps the closed editor as a spare for the next row the view opens.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    XThumbnailEditor* editorOf(qint64 key) const;
    int editorCount() const;

public slots:
    // Forgets a destroyed editor.
    void commitAndCloseEditor(XThumbnailEditor* editor);
    void updateEditor(const QModelIndex& index, bool selected) const;

private:
    mutable EditorRegistry<XThumbnailEditor> m_editors;
};

#endif // XTHUMBNAILEDITORDELEGATE_H
