#ifndef TAVRIO_XOUTSETTINGWIDGET_H
#define TAVRIO_XOUTSETTINGWIDGET_H

#include "xpref_task.h"

#include <QFrame>
#include <QVariant>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The bar under the task list with the output folder ("Save As:") and the
// output preset ("Format:"). In default mode it shows and edits the defaults
// for new tasks; in task mode it shows what the main window puts into it and
// reports the user's changes through its signals.
class XOutSettingWidget : public QFrame
{
    Q_OBJECT
public:
    // Posted to the bar itself when a typed folder is refused.
    static const int InvalidFolderEvent = 1136;

    explicit XOutSettingWidget(QWidget* parent = nullptr);
    ~XOutSettingWidget() override;

    void setTaskMode(bool on);
    bool taskMode() const { return m_taskMode; }
    // Enables or disables the editors; when enabling, shows the no-conversion
    // preset exactly when withNoConvert.
    void setEditable(bool enabled, bool withNoConvert);
    void setSavePath(const QString& path);
    QString savePath() const { return m_savePath; }
    // The folder text as it stands in the line edit.
    QString pathText() const;
    // Selects the preset `id` (the first one when unknown) without signals.
    void setProfileId(const QString& id);
    QString profileId() const;
    QString profileName() const;

signals:
    void profileChanged(const QString& profileId);
    void savePathChanged(const QString& path);

public slots:
    void profileSelectChanged(int index);
    void savePathTextFinished();
    void browseButtonClicked();
    void openButtonClicked();
    void defaultPrefChanged(XPref_Task::DATA_CHANGED changed, const QVariant& v);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslate();
    void showInvalidFolder();
    // The defaults for new tasks take `folder` and are stored.
    void storeDefaultSavePath(const QString& folder);

    QHBoxLayout* horizontalLayout_3 = nullptr;
    QFrame* wrapLeftFrame = nullptr;
    QLabel* saveAsLabel = nullptr;
    QLineEdit* savPathLineEdit = nullptr;
    QPushButton* browsePushButton = nullptr;
    QPushButton* openPushButton = nullptr;
    QFrame* wrapRightFrame = nullptr;
    QLabel* formatLabel = nullptr;
    QComboBox* formatComboBox = nullptr;

    bool m_armed = true;
    QString m_savePath;
    bool m_taskMode = false;
};

#endif // TAVRIO_XOUTSETTINGWIDGET_H
