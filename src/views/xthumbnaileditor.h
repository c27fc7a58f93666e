#ifndef XTHUMBNAILEDITOR_H
#define XTHUMBNAILEDITOR_H

#include "xtask.h"

#include "playeropener.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class XFilterProxyModel;


namespace Ui {
class XThumbnailEditor;
}

// One row of the thumbnail view: the site icon and title over the status
// icon, the thumbnail with its duration and a play mark, and the address,
// folder, preset, size and status of the task. It lives as a persistent
// editor of its row and refreshes itself from the filter model whenever its
// cell is painted.
class XThumbnailEditor : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString titleFrameStyle READ titleFrameStyle WRITE setTitleFrameStyle)
    Q_PROPERTY(QString contentFrameStyle READ contentFrameStyle WRITE setContentFrameStyle)
    Q_PROPERTY(QString titleFrameSelectedStyle READ titleFrameSelectedStyle WRITE setTitleFrameSelectedStyle)
    Q_PROPERTY(QString contentFrameSelectedStyle READ contentFrameSelectedStyle WRITE setContentFrameSelectedStyle)
public:
    explicit XThumbnailEditor(QWidget* parent = nullptr);
    ~XThumbnailEditor() override;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Follows the task of the row; only a filter model is kept. A new task
    // (the editor is reused for another row) drops the old task's pictures.
    void setIndex(QAbstractItemModel* model, int row);
    XTask* task() const { return m_task; }

    QString titleFrameStyle() const { return m_titleFrameStyle; }
    QString contentFrameStyle() const { return m_contentFrameStyle; }
    QString titleFrameSelectedStyle() const { return m_titleFrameSelectedStyle; }
    QString contentFrameSelectedStyle() const { return m_contentFrameSelectedStyle; }
    void setTitleFrameStyle(const QString& style);
    void setContentFrameStyle(const QString& style);
    void setTitleFrameSelectedStyle(const QString& style);
    void setContentFrameSelectedStyle(const QString& style);

    // What the editor shows (for the table's owner and tests).
    QString url() const { return m_url; }
    QString savePath() const { return m_savePath; }
    QString filePath() const { return m_filePath; }
    QLabel* label(const QString& objectName) const;
    bool isProgressShown() const;
    int progressValue() const;

signals:
    void editorDeleted(XThumbnailEditor* editor);

public slots:
    void on_urlClicked();
    void on_pathClicked();
    void on_playClicked();
    void updateEditor();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyles();
    void retranslate();
    void postUpdate();
    void forgetPictures();
    static QString linkText(const QString& shown);
    void playEnded(const QString& fileName, PlayerOpener::Outcome outcome);
    void alert(const QString& text);

    Ui::XThumbnailEditor* form;
    QLabel* durationLabel;
    QLabel* playLabel;
    PlayerOpener* m_player;
    QString m_filePath;
    QString m_titleFrameStyle;
    QString m_contentFrameStyle;
    QString m_titleFrameSelectedStyle;
    QString m_contentFrameSelectedStyle;
    bool m_selected = true;
    QString m_siteIconPath;
    QString m_iconPath;
    QString m_imagePath;
    QString m_playPath;
    QString m_url;
    QString m_savePath;
    QPointer<XFilterProxyModel> m_model;
    QPointer<XTask> m_task;
    bool m_updatePosted = false;
};

#endif // XTHUMBNAILEDITOR_H
