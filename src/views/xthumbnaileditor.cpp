/*
 * Shows one task as a thumbnail card, read from the filter proxy model. At each paint, setIndex
 * gets the model and row, keeps the task by pointer and posts one updateEditor per turn of the
 * event loop. updateEditor finds the task's current row and fills the labels, links and pictures
 * from its columns and roles. The links open the address or the folder through the desktop
 * services. A click on the thumbnail plays the task's file through PlayerOpener, and its played
 * signal leads to an alert when opening failed. The selection switches between two pairs of frame
 * style sheets.
 */
#include "xthumbnaileditor.h"

#include "sitecatalogue.h"
#include "statuspresenter.h"
#include "ui_xthumbnaileditor.h"
#include "messagetext.h"
#include "xfilterproxymodel.h"
#include "xtask.h"
#include "xtaskmodel.h"

#include "wfmessagebox.h"
#include "wfpref.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

XThumbnailEditor::XThumbnailEditor(QWidget* parent)
    : QWidget(parent)
    , form(new Ui::XThumbnailEditor)
{
    form->setupUi(this);

    // The duration and play labels are made after setupUi and placed at fixed positions, so they
    // are drawn above the form's widgets rather than laid out by it.
    durationLabel = new QLabel(this);
    durationLabel->setObjectName(QStringLiteral("durationLabel"));
    durationLabel->resize(40, 18);
    durationLabel->setAlignment(Qt::AlignCenter);
    durationLabel->move(30, 116);
    // Stays hidden until updateEditor first fills it.
    durationLabel->hide();

    playLabel = new QLabel(this);
    playLabel->setObjectName(QStringLiteral("playLabel"));
    playLabel->resize(128, 96);
    playLabel->setAlignment(Qt::AlignCenter);
    playLabel->move(26, 42);

    form->progressBar->setValue(0);
    form->progressBar->hide();

    if (isDownloadEdition()) {
        form->profileHeadLabel->hide();
        form->profileContentLabel->hide();
    }

    connect(form->urlContentLabel, &QLabel::linkActivated, this, &XThumbnailEditor::on_urlClicked);
    connect(form->pathContentLabel, &QLabel::linkActivated, this, &XThumbnailEditor::on_pathClicked);
    // Parented to the editor, so it is deleted with it.
    m_player = new PlayerOpener(this);
    connect(m_player, &PlayerOpener::played, this, &XThumbnailEditor::playEnded);
}

XThumbnailEditor::~XThumbnailEditor()
{
    emit editorDeleted(this);
    delete form;
}

QLabel* XThumbnailEditor::label(const QString& objectName) const
{
    return findChild<QLabel*>(objectName);
}

bool XThumbnailEditor::isProgressShown() const
{
    return !form->progressBar->isHidden();
}

int XThumbnailEditor::progressValue() const
{
    return form->progressBar->value();
}

void XThumbnailEditor::setSelected(bool selected)
{
    // The first call always styles the frames: titleFrame has no sheet yet, even though m_selected
    // starts true.
    if (selected == m_selected && !form->titleFrame->styleSheet().isEmpty())
        return;
    m_selected = selected;
    applyStyles();
}

void XThumbnailEditor::applyStyles()
{
    form->titleFrame->setStyleSheet(m_selected ? m_titleFrameSelectedStyle : m_titleFrameStyle);
    form->contentFrame->setStyleSheet(m_selected ? m_contentFrameSelectedStyle : m_contentFrameStyle);
    update();
}

void XThumbnailEditor::setTitleFrameStyle(const QString& style)
{
    m_titleFrameStyle = style;
    applyStyles();
}

void XThumbnailEditor::setContentFrameStyle(const QString& style)
{
    m_contentFrameStyle = style;
    applyStyles();
}

void XThumbnailEditor::setTitleFrameSelectedStyle(const QString& style)
{
    m_titleFrameSelectedStyle = style;
    applyStyles();
}

void XThumbnailEditor::setContentFrameSelectedStyle(const QString& style)
{
    m_contentFrameSelectedStyle = style;
    applyStyles();
}

void XThumbnailEditor::setIndex(QAbstractItemModel* model, int row)
{
    // Any model other than an XFilterProxyModel leaves m_model null, and updateEditor then does
    // nothing.
    m_model = qobject_cast<XFilterProxyModel*>(model);
    if (!m_model)
        return;
    XTask* task = m_model->taskAt(row);
    // Tasks are compared, not rows: the same task moved to another row keeps its pictures, while a
    // different task clears them before the refresh.
    if (task != m_task)
        forgetPictures();
    m_task = task;
    postUpdate();
}

void XThumbnailEditor::forgetPictures()
{
    // A reused editor never shows the pictures of the task it showed before,
    // even when the new task's thumbnail does not load.
    m_siteIconPath.clear();
    m_iconPath.clear();
    m_imagePath.clear();
    m_playPath.clear();
    form->srcIconLabel->clear();
    form->iconLabel->clear();
    form->imageLabel->clear();
    playLabel->clear();
}

void XThumbnailEditor::postUpdate()
{
    // Paints come in bursts; one refresh per turn of the event loop is enough.
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    QTimer::singleShot(0, this, &XThumbnailEditor::updateEditor);
}

QString XThumbnailEditor::linkText(const QString& shown)
{
    // The text is data from web pages and file names: escape it so that it
    // can never become markup. Activation opens the full text kept aside.
    const QString escaped = shown.toHtmlEscaped();
    // For example, a<b becomes <a href='a&lt;b'>a&lt;b</a>. The href is not used, because the
    // click slots open m_url or m_savePath.
    return QStringLiteral("<a href='%1'>%1</a>").arg(escaped);
}

void XThumbnailEditor::updateEditor()
{
    m_updatePosted = false;
    if (!m_model || !m_task)
        return;
    // The row is looked up on every refresh because sorting or filtering may have moved the task
    // since setIndex; -1 means the filter no longer shows it.
    const int row = m_model->rowOfTask(m_task);
    if (row < 0)
        return;
    auto cell = [this, row](int column, int role = Qt::DisplayRole) {
        return m_model->index(row, column).data(role);
    };

    m_url = cell(XTaskModel::UrlColumn).toString();
    durationLabel->show();
    durationLabel->setText(cell(XTaskModel::DurationColumn).toString());
    // The full file name, from the status column's FileNameRole, is what a play click opens.
    m_filePath = cell(XTaskModel::StatusColumn, XTaskModel::FileNameRole).toString();

    // Every paint of the cell brings a refresh; setting a picture again would
    // ask for another paint, so pictures change only with their path.
    const QString iconPath = siteIconPath(m_url);
    if (iconPath != m_siteIconPath) {
        m_siteIconPath = iconPath;
        form->srcIconLabel->setPixmap(iconPath.isEmpty() ? QPixmap()
                                                         : QPixmap(iconPath).scaled(16, 16, Qt::KeepAspectRatio,
                                                                                    Qt::SmoothTransformation));
    }
    const QString title = cell(XTaskModel::TitleColumn).toString();
    form->titleLabel->setText(title);
    form->titleLabel->setToolTip(plainToolTip(title));

    const QFontMetrics urlMetrics(form->urlContentLabel->font());
    form->urlContentLabel->setToolTip(plainToolTip(m_url));
    // The address is elided to the label's width at refresh time; the tool tip carries the whole
    // address.
    form->urlContentLabel->setText(
        linkText(urlMetrics.elidedText(m_url, Qt::ElideRight, form->urlContentLabel->width())));

    m_savePath = cell(XTaskModel::SavePathColumn).toString();
    const QFontMetrics pathMetrics(form->pathContentLabel->font());
    form->pathContentLabel->setToolTip(plainToolTip(m_savePath));
    form->pathContentLabel->setText(
        linkText(pathMetrics.elidedText(m_savePath, Qt::ElideRight, form->pathContentLabel->width())));

    form->profileContentLabel->setText(cell(XTaskModel::ProfileColumn).toString());
    form->fileSizeContentLabel->setText(cell(XTaskModel::FileSizeColumn).toString());

    // StatusPresenter sets the status label and bar from the progress value, the progress line and
    // the status column's tool tip.
    StatusPresenter::present(form->statusLabel, form->progressBar,
                             cell(XTaskModel::StatusColumn, XTaskModel::ProgressValueRole),
                             cell(XTaskModel::StatusColumn, XTaskModel::ProgressTextRole).toString(),
                             cell(XTaskModel::StatusColumn, Qt::ToolTipRole).toString());

    const QString statusImage = cell(XTaskModel::StatusColumn, XTaskModel::StatusImageRole).toString();
    if (statusImage != m_iconPath) {
        m_iconPath = statusImage;
        form->iconLabel->setPixmap(QPixmap(statusImage));
    }
    const QString thumbnail = cell(XTaskModel::ThumbnailColumn).toString();
    if (thumbnail != m_imagePath) {
        QPixmap image(thumbnail);
        // A thumbnail that fails to load leaves m_imagePath unchanged, so loading is tried again
        // on each refresh.
        if (!image.isNull()) {
            m_imagePath = thumbnail;
            form->imageLabel->setPixmap(
                image.scaled(form->imageLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    const QString playImage = cell(XTaskModel::StatusColumn, XTaskModel::PlayImageRole).toString();
    if (playImage != m_playPath) {
        m_playPath = playImage;
        // An empty path removes the play mark.
        if (playImage.isEmpty())
            playLabel->clear();
        else
            playLabel->setPixmap(QPixmap(playImage));
    }
}

void XThumbnailEditor::on_urlClicked()
{
    QDesktopServices::openUrl(QUrl(m_url));
}

void XThumbnailEditor::on_pathClicked()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_savePath));
}

void XThumbnailEditor::on_playClicked()
{
    // Without a file name a click plays nothing.
    if (!m_filePath.isEmpty())
        m_player->play(m_filePath);
}

// Told once the click has been handled; this editor goes with its row, which
// may be removed while a message is shown.
void XThumbnailEditor::playEnded(const QString& fileName, PlayerOpener::Outcome outcome)
{
    // Any outcome but Opened shows the player's problem text for the file.
    if (outcome != PlayerOpener::Opened)
        alert(PlayerOpener::problemText(fileName, outcome));
}

void XThumbnailEditor::alert(const QString& text)
{
    WfMessageBox::alert(messageText(text), WfPref::instance()->product_name(), this, true);
}

void XThumbnailEditor::mouseReleaseEvent(QMouseEvent* event)
{
    // The thumbnail's rect in editor coordinates. A release inside it plays, and the event still
    // goes on to QWidget afterwards.
    const QRect image(form->imageLabel->mapTo(this, QPoint(0, 0)), form->imageLabel->size());
    if (image.contains(event->pos()))
        on_playClicked();
    QWidget::mouseReleaseEvent(event);
}

void XThumbnailEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void XThumbnailEditor::retranslate()
{
    // The form's texts only; the labels that show task data keep their text.
    const QString title = form->titleLabel->text();
    const QString status = form->statusLabel->text();
    form->retranslateUi(this);
    // Without a task, the texts from retranslateUi stay in these labels.
    if (m_task) {
        form->titleLabel->setText(title);
        form->statusLabel->setText(status);
    }
    form->srcIconLabel->setText(QString());
    // The posted refresh fills the other task labels again after retranslateUi.
    postUpdate();
}
