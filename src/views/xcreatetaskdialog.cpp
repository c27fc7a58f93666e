/*
 * The "New Download" dialog collects a video page address, an output folder, a format profile and
 * a start mode, and stores them as one TaskInput. The constructor fills the fields from XPref_Task
 * and from the clipboard. browseButtonClicked and setSavePath keep the folder field and its
 * free-space label in step. okClicked checks disk space first (an installed DiskSpaceCheck or
 * defaultDiskSpaceCheck), then the address. Only when both pass does it fill result and accept,
 * and taskInput reads result afterwards.
 */
#include "xcreatetaskdialog.h"

#include "anysitecapture.h"

#include "messagetext.h"
#include "sitecatalogue.h"
#include "ui_xcreatetaskdialog.h"
#include "uistate.h"
#include "xpref_task.h"
#include "xprofilemodel.h"

#include "wfmessagebox.h"
#include "wfpref.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

XCreateTaskDialog::XCreateTaskDialog(QWidget* parent, Qt::WindowFlags flags)
    : WfDialog(parent, flags)
    , form(new Ui::XCreateTaskDialog)
{
    // setupUi must come first: every widget used below is created here.
    form->setupUi(this);
    // An empty result.url is what marks the dialog as not accepted; only okClicked fills it.
    result.url.clear();

    connect(form->browseButton, &QPushButton::clicked, this, &XCreateTaskDialog::browseButtonClicked);
    connect(form->openButton, &QPushButton::clicked, this, &XCreateTaskDialog::openButtonClicked);
    // OK and Cancel go through okClicked and cancelClicked, so the buttons never close the dialog
    // without the checks.
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &XCreateTaskDialog::okClicked);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &XCreateTaskDialog::cancelClicked);

    // Starts from the stored save path, so the free-space label is filled before the dialog is
    // shown.
    setSavePath(XPref_Task::instance()->savePath());

    // The download edition has no conversion, so the format row is hidden and the combo is not
    // filled here.
    if (isDownloadEdition()) {
        form->formatLabel->hide();
        form->formatComboBox->hide();
    } else {
        XProfileModel::instance()->fillCombo(form->formatComboBox, true);
    }

    // A non-zero stored started flag selects manual start; zero selects automatic start.
    if (XPref_Task::instance()->startedFlag() != 0)
        form->manualStartRadioButton->setChecked(true);
    else
        form->autoStartRadioButton->setChecked(true);

    // The clipboard is offered as the address only when the trimmed text passes the same check
    // okClicked applies; anything else leaves the field empty.
    if (const QClipboard* clipboard = QApplication::clipboard()) {
        const QString pasted = clipboard->text().trimmed();
        form->urlLineEdit->setText(isDownloadableAddress(pasted) ? pasted : QString());
    }

    // Only that edition shows NoteLabel, and it needs the larger fixed size to fit it.
    if (isNicoEdition())
        setMyFixedSize(QSize(532, 350));
    else
        form->NoteLabel->hide();
}

XCreateTaskDialog::~XCreateTaskDialog()
{
    delete form;
}

bool XCreateTaskDialog::isDownloadableAddress(const QString& text) const
{
    return AnySiteCapture::acceptsAddress(text);
}

void XCreateTaskDialog::setUrl(const QString& url)
{
    // An empty url keeps whatever the constructor took from the clipboard.
    if (!url.isEmpty())
        form->urlLineEdit->setText(url);
}

bool XCreateTaskDialog::taskInput(TaskInput& out) const
{
    // Cancel and a failed check both leave result.url empty, so this answers false for them.
    if (result.url.isEmpty())
        return false;
    out = result;
    return true;
}

void XCreateTaskDialog::setDiskSpaceCheck(DiskSpaceCheck check)
{
    // Replaces any earlier check; an empty function makes okClicked fall back to
    // defaultDiskSpaceCheck.
    m_diskSpaceCheck = std::move(check);
}

bool XCreateTaskDialog::defaultDiskSpaceCheck(const QString& folder, QWidget* parent)
{
    // Both sides are in MB, and the comparison is strict: with a threshold of 500 MB, 501 MB free
    // passes at once, while 500 MB free leads to the question.
    if (XPref_Task::instance()->diskLimitWriteSize() < freeDiskSpaceMB(folder))
        return true;
    const QString text = QCoreApplication::translate(
        "MainWindow", "Not enough space available on disk. Please clear up enough space or select another disk.");
    const int answer = WfMessageBox::question(messageText(text), WfPref::instance()->product_name(),
                                              QMessageBox::Yes | QMessageBox::No, parent, QMessageBox::No);
    return answer != QMessageBox::Yes;
}

void XCreateTaskDialog::setSavePath(const QString& path)
{
    // The field shows native separators, e.g. "C:/Videos" becomes "C:\Videos" on Windows.
    const QString native = QDir::toNativeSeparators(path);
    // A path that urlFromUserInput turns into an empty result leaves the field and the label
    // unchanged.
    if (urlFromUserInput(native).isEmpty())
        return;
    form->savPathLineEdit->setText(native);
    form->savPathLineEdit->setCursorPosition(0);
    // freeDiskSpaceMB is in MB and formatSize takes bytes, so 2 MB becomes 2 × 1048576 = 2097152.
    form->freeSpaceLabel->setText(tr("Available Disk Space: %1").arg(formatSize(freeDiskSpaceMB(path) * 1048576)));
}

void XCreateTaskDialog::browseButtonClicked()
{
    // The last folder chosen in any browse dialog is the starting point; the field's text is used
    // only when none was stored.
    QString start = selectedSavePath();
    if (start.isEmpty())
        start = form->savPathLineEdit->text();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Please choose the destination:"), start,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // Storing the choice first means the next browse dialog starts here.
    setSelectedSavePath(folder);
    setSavePath(folder);
}

void XCreateTaskDialog::openButtonClicked()
{
    const QString folder = form->savPathLineEdit->text();
    // A missing folder is created first so that the file manager has something to open; an empty
    // field skips both steps and goes straight to the message.
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    const bool opened = !folder.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        WfMessageBox::question(messageText(tr("Invalid folder. Please select another.")),
                               WfPref::instance()->product_name(), QMessageBox::Ok, this, QMessageBox::No, true);
}

void XCreateTaskDialog::okClicked()
{
    // The check runs on the field as typed, which may differ from the folder chosen through
    // Browse.
    const QString folder = form->savPathLineEdit->text();
    // A false result keeps the dialog open, with focus on the folder, so the address is not
    // checked yet.
    const bool spaceOk = m_diskSpaceCheck ? m_diskSpaceCheck(folder, this) : defaultDiskSpaceCheck(folder, this);
    if (!spaceOk) {
        activateWindow();
        form->savPathLineEdit->setFocus();
        return;
    }
    // Trimmed as in the constructor, so spaces pasted around a link do not fail the check.
    const QString address = form->urlLineEdit->text().trimmed();
    if (isDownloadableAddress(address)) {
        result.url = address;
        result.savePath = folder;
        // The profile id is read from the combo's Qt::UserRole data.
        result.profileId = form->formatComboBox->currentData(Qt::UserRole).toString();
        // autoStart records the radio choice.
        result.autoStart = form->autoStartRadioButton->isChecked();
        accept();
        return;
    }
    WfMessageBox::alert(messageText(tr("Invalid download link. Cannot create downloading task.")),
                        WfPref::instance()->product_name(), this, true);
    form->urlLineEdit->setFocus();
    form->urlLineEdit->selectAll();
    activateWindow();
}

void XCreateTaskDialog::cancelClicked()
{
    reject();
}

void XCreateTaskDialog::retranslate()
{
    // The form's texts are retranslated before the base class does its own part.
    form->retranslateUi(this);
    WfDialog::retranslate();
}
