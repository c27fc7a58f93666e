/*
 * Builds the output bar by hand and keeps it in step with XPref_Task in one of two modes. In
 * default mode, edits go straight to XPref_Task, and its dataChanged signal updates the bar. In
 * task mode, the preference signals are ignored and edits leave through profileChanged and
 * savePathChanged. A typed or browsed folder passes through savePathTextFinished. A refused folder
 * is answered later through a posted InvalidFolderEvent, so the message box is never opened inside
 * the line edit's own signal.
 */
#include "xoutsettingwidget.h"

#include "sitecatalogue.h"
#include "uistate.h"
#include "xprofilemodel.h"

#include <wfmessagebox.h>
#include <wfpref.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {
// Appended after the invalid-folder message text.
const char kSixBlanks[] = "      ";
// Fixed width of the format frame, in pixels.
const int kRightFrameWidth = 280;
}

XOutSettingWidget::XOutSettingWidget(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    retranslate();
    // Starts with the default folder for new tasks, since the bar begins in default mode.
    setSavePath(XPref_Task::instance()->savePath());
    // The format frame, label and combo are hidden, and the combo is left unfilled.
    if (isDownloadEdition()) {
        wrapRightFrame->hide();
        formatLabel->hide();
        formatComboBox->hide();
    } else {
        XProfileModel::instance()->fillCombo(formatComboBox, false);
    }
    connect(XPref_Task::instance(), &XPref_Task::dataChanged, this, &XOutSettingWidget::defaultPrefChanged);
}

XOutSettingWidget::~XOutSettingWidget()
{
    // The line edit loses the focus while the window goes away and reports
    // the end of editing then; the bar is no longer there to take it.
    disconnect(savPathLineEdit, nullptr, this, nullptr);
}

void XOutSettingWidget::setupUi()
{
    // A name set before setupUi is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XOutSettingWidget"));
    horizontalLayout_3 = new QHBoxLayout(this);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));

    wrapLeftFrame = new QFrame(this);
    wrapLeftFrame->setObjectName(QStringLiteral("wrapLeftFrame"));
    auto* left = new QHBoxLayout(wrapLeftFrame);
    left->setObjectName(QStringLiteral("horizontalLayout"));
    left->setContentsMargins(0, 0, 0, 0);
    saveAsLabel = new QLabel(wrapLeftFrame);
    saveAsLabel->setObjectName(QStringLiteral("saveAsLabel"));
    savPathLineEdit = new QLineEdit(wrapLeftFrame);
    savPathLineEdit->setObjectName(QStringLiteral("savPathLineEdit"));
    browsePushButton = new QPushButton(wrapLeftFrame);
    browsePushButton->setObjectName(QStringLiteral("browsePushButton"));
    openPushButton = new QPushButton(wrapLeftFrame);
    openPushButton->setObjectName(QStringLiteral("openPushButton"));
    left->addWidget(saveAsLabel);
    // Stretch 1 gives the line edit the spare width of the left frame, and the left frame takes
    // the spare width of the bar.
    left->addWidget(savPathLineEdit, 1);
    left->addWidget(browsePushButton);
    left->addWidget(openPushButton);
    horizontalLayout_3->addWidget(wrapLeftFrame, 1);

    wrapRightFrame = new QFrame(this);
    wrapRightFrame->setObjectName(QStringLiteral("wrapRightFrame"));
    wrapRightFrame->setFixedWidth(kRightFrameWidth);
    auto* right = new QHBoxLayout(wrapRightFrame);
    right->setObjectName(QStringLiteral("horizontalLayout_2"));
    right->setContentsMargins(0, 0, 0, 0);
    formatLabel = new QLabel(wrapRightFrame);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    formatComboBox = new QComboBox(wrapRightFrame);
    formatComboBox->setObjectName(QStringLiteral("formatComboBox"));
    right->addWidget(formatLabel);
    right->addWidget(formatComboBox, 1);
    horizontalLayout_3->addWidget(wrapRightFrame);

    // activated fires only for the user's own choice, so the index changes made by setProfileId do
    // not come back through profileSelectChanged.
    connect(formatComboBox, QOverload<int>::of(&QComboBox::activated), this, &XOutSettingWidget::profileSelectChanged);
    connect(savPathLineEdit, &QLineEdit::editingFinished, this, &XOutSettingWidget::savePathTextFinished);
    connect(browsePushButton, &QPushButton::clicked, this, &XOutSettingWidget::browseButtonClicked);
    connect(openPushButton, &QPushButton::clicked, this, &XOutSettingWidget::openButtonClicked);
}

void XOutSettingWidget::retranslate()
{
    setWindowTitle(tr("Form"));
    saveAsLabel->setText(tr("Save As:"));
    browsePushButton->setText(tr("Browse..."));
    openPushButton->setText(tr("Open"));
    formatLabel->setText(tr("Format:"));
}

void XOutSettingWidget::changeEvent(QEvent* event)
{
    // The texts are applied again whenever the language changes, and the base class still receives
    // the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void XOutSettingWidget::setTaskMode(bool on)
{
    // Nothing happens when the mode does not change.
    if (on == m_taskMode)
        return;
    m_taskMode = on;
    // Leaving task mode shows the defaults again, because defaultPrefChanged ignored their updates
    // during task mode.
    if (!on) {
        setSavePath(XPref_Task::instance()->savePath());
        setProfileId(XPref_Task::instance()->profileId());
    }
}

void XOutSettingWidget::setEditable(bool enabled, bool withNoConvert)
{
    formatComboBox->setEnabled(enabled);
    savPathLineEdit->setEnabled(enabled);
    browsePushButton->setEnabled(enabled);
    // The no-convert entry is adjusted only when enabling; disabling leaves the list as it is.
    if (enabled)
        XProfileModel::instance()->setNoConvertEntry(formatComboBox, withNoConvert);
}

void XOutSettingWidget::setSavePath(const QString& path)
{
    m_savePath = QDir::toNativeSeparators(path);
    // m_savePath always takes the new value. The line edit is updated only when urlFromUserInput
    // gives a non-empty result; otherwise it keeps its old text.
    if (!urlFromUserInput(m_savePath).isEmpty()) {
        savPathLineEdit->setText(m_savePath);
        savPathLineEdit->setCursorPosition(0);
    }
}

QString XOutSettingWidget::pathText() const { return savPathLineEdit->text(); }

void XOutSettingWidget::setProfileId(const QString& id)
{
    int index = 0;
    // An unknown id leaves index 0, the first preset.
    for (int i = 0; i < formatComboBox->count(); ++i) {
        if (formatComboBox->itemData(i).toString() == id) {
            index = i;
            break;
        }
    }
    // blockSignals returns the previous state, which is restored afterwards, so a caller that had
    // blocked the combo's signals keeps them blocked.
    const bool blocked = formatComboBox->blockSignals(true);
    formatComboBox->setCurrentIndex(index);
    formatComboBox->blockSignals(blocked);
}

QString XOutSettingWidget::profileId() const { return formatComboBox->currentData().toString(); }

QString XOutSettingWidget::profileName() const { return formatComboBox->currentText(); }

void XOutSettingWidget::profileSelectChanged(int index)
{
    // In task mode the choice goes to the main window; in default mode it becomes the default
    // preset.
    if (m_taskMode)
        emit profileChanged(formatComboBox->itemData(index).toString());
    else
        XProfileModel::instance()->setDefaultFromCombo(formatComboBox);
}

void XOutSettingWidget::storeDefaultSavePath(const QString& folder)
{
    XPref_Task* task = XPref_Task::instance();
    // An unchanged folder skips both setSavePath and save.
    if (task->savePath() == folder)
        return;
    task->setSavePath(folder);
    // Kept across runs, like the preset chosen in the same bar.
    task->save();
}

void XOutSettingWidget::savePathTextFinished()
{
    const QString text = savPathLineEdit->text();
    QString folder = text;
    // A valid folder is shown and, in default mode, stored as the default. It is reported through
    // savePathChanged in both modes.
    if (isValidSaveDir(folder)) {
        setSavePath(text);
        if (!m_taskMode)
            storeDefaultSavePath(text);
        emit savePathChanged(text);
    } else if (m_armed) {
        m_armed = false;
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(InvalidFolderEvent)));
    }
}

bool XOutSettingWidget::event(QEvent* event)
{
    // Every other event goes to QFrame.
    if (event->type() != static_cast<QEvent::Type>(InvalidFolderEvent))
        return QFrame::event(event);
    showInvalidFolder();
    // The refused text is replaced by the last accepted folder, and the edit takes the focus again
    // before the guard is re-armed.
    savPathLineEdit->setText(m_savePath);
    savPathLineEdit->setFocus();
    m_armed = true;
    return true;
}

void XOutSettingWidget::showInvalidFolder()
{
    WfMessageBox::question(tr("Invalid folder. Please select another.") + QLatin1String(kSixBlanks),
                           WfPref::instance()->product_name(), QMessageBox::Ok, this, QMessageBox::Ok);
}

void XOutSettingWidget::browseButtonClicked()
{
    // The dialog opens at the folder last picked with it, or at the bar's current folder when none
    // was picked.
    QString start = selectedSavePath();
    if (start.isEmpty())
        start = m_savePath;
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Please choose the destination:"), start,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // The folder is remembered before validation, so even a folder that is then refused becomes
    // the next starting point.
    setSelectedSavePath(folder);
    // A chosen folder takes the same road as a typed one: checked, then
    // stored as the default or, in task mode, handed to the selected tasks.
    savPathLineEdit->setText(QDir::toNativeSeparators(folder));
    savePathTextFinished();
}

void XOutSettingWidget::openButtonClicked()
{
    const QString folder = QDir::fromNativeSeparators(savPathLineEdit->text());
    // Only an absolute folder is created: a relative text would land in
    // whatever folder the program happens to run in.
    bool opened = false;
    // An existing folder is opened as it is, and a missing absolute folder is created first. Any
    // failure, including one from openUrl, shows the invalid-folder message.
    if (QDir::isAbsolutePath(folder) && (QDir(folder).exists() || QDir().mkpath(folder)))
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        showInvalidFolder();
}

void XOutSettingWidget::defaultPrefChanged(XPref_Task::DATA_CHANGED changed, const QVariant& v)
{
    // Task mode ignores changes to the defaults; setTaskMode reloads them when task mode ends.
    if (m_taskMode)
        return;
    // Only path and preset changes concern the bar; other kinds are ignored.
    if (changed == XPref_Task::SAVE_PATH_CHANGED)
        setSavePath(v.toString());
    else if (changed == XPref_Task::PROFILE_ID_CHANGED)
        setProfileId(v.toString());
}
