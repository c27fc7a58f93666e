// The delegates of the task table with their persistent editors, over a real
// registry, model, filter and table; and the status line.

#include "elidedlabel.h"
#include "sitecatalogue.h"
#include "taskregistry.h"
#include "viewsfixture.h"
#include "xfilterproxymodel.h"
#include "xstatusdelegate.h"
#include "xstatuseditor.h"
#include "xstatuswidget.h"
#include "xtask.h"
#include "xtaskmodel.h"
#include "xtextprogressbar.h"
#include "xthumbnaileditor.h"
#include "xthumbnaileditordelegate.h"

#include "wfmessageboxanswerer.h"
#include "wfpref.h"
#include "wfskin.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

namespace {

// A tool tip as the user reads it.
QString shownToolTip(const QString& toolTip)
{
    // Qt::mightBeRichText is a guess from the string's start, so a tool tip it takes for markup is
    // turned into the plain text a user would read, and any other tool tip is compared exactly as
    // set.
    return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText() : toolTip;
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject
{
public:
    // Counting starts when the filter is installed, so a counter made halfway through a test sees
    // only the events that come after that point.
    EventCounter(QWidget* watched, QEvent::Type type)
        : m_type(type)
    {
        watched->installEventFilter(this);
    }
    // Public so the tests can read it directly and compare a count taken before an action with one
    // taken after.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        // Returning false lets every event, counted or not, still reach the watched widget, so
        // counting never changes what the widget does.
        return false;
    }

private:
    QEvent::Type m_type;
};

// The delegates' editorOf lookups are keyed by the task pointer as a qint64, so the tests build
// the same key this way to find the editor made for a task.
qint64 keyOf(XTask* task)
{
    return qint64(quintptr(task));
}

} // namespace

// QtTest runs every private slot as a test function on one instance of this class, calling init
// before each and cleanup after each.
class TestEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusLineHidesTheExtremes_data();
    void statusLineHidesTheExtremes();
    void textProgressBarDrawsItsText();
    void registryFollowsTheEditorsLives();
    void closedEditorsServeTheNextRow();
    void statusCellShowsProgressOrText();
    void selectionSwapsStylesOnce();
    void thumbnailEditorShowsTheTask();
    void idleViewPaintsNothing_data();
    void idleViewPaintsNothing();
    void thumbnailLinksOpenTheFullTexts();
    void pageTextNeverBecomesMarkup();
    void clickOnThePictureOpensTheFile();

private:
    // A table over the model in the list view (status editors) or the
    // thumbnail view (one editor per row).
    void showTable(bool thumbnails);
    // With an empty title the task is named "Clip N", where N is the running counter.
    XTask* addDownload(const QString& title = QString());

    // The registry keeps its data in this folder, so each test function starts with an empty
    // registry and leaves nothing behind.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TaskRegistry> m_registry;
    std::unique_ptr<XTaskModel> m_model;
    std::unique_ptr<XFilterProxyModel> m_proxy;
    std::unique_ptr<QTableView> m_table;
    // Both delegates are children of m_table, so these raw pointers are valid only while the
    // current table lives; showTable sets them anew.
    XStatusDelegate* m_status = nullptr;
    XThumbnailEditorDelegate* m_thumbnail = nullptr;
    // Not reset in init, so it keeps growing across test functions and every URL and default title
    // stays distinct.
    int m_counter = 0;
};

void TestEditors::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The model needs the registry and the proxy needs the model, so they are built in this order
    // and torn down in reverse.
    m_registry = std::make_unique<TaskRegistry>(m_dir->path());
    m_model = std::make_unique<XTaskModel>(m_registry.get(), nullptr);
    m_proxy = std::make_unique<XFilterProxyModel>();
    m_proxy->setSourceModel(m_model.get());
}

void TestEditors::cleanup()
{
    // The table, and with it the delegates and their editors, goes first, while the model they
    // read from still exists.
    m_table.reset();
    // Objects queued with deleteLater during the test are destroyed here, before the proxy, model
    // and registry they may point to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_proxy.reset();
    m_model.reset();
    m_registry.reset();
    m_dir.reset();
}

void TestEditors::showTable(bool thumbnails)
{
    // Assigning a new table destroys any earlier one together with its delegates.
    m_table = std::make_unique<QTableView>();
    m_table->setModel(m_proxy.get());
    m_status = new XStatusDelegate(m_table.get());
    m_thumbnail = new XThumbnailEditorDelegate(m_table.get());
    m_table->setItemDelegateForColumn(XTaskModel::StatusColumn, m_status);
    m_table->setItemDelegateForColumn(XTaskModel::ThumbnailViewColumn, m_thumbnail);
    // List mode is chosen before any editor is opened, so each editor is created for the mode the
    // test asked for.
    m_model->setListViewMode(!thumbnails);
    for (int column = 0; column < XTaskModel::ColumnCount; ++column) {
        // The thumbnail view shows only the thumbnail column; the list view shows only the title
        // and status columns.
        const bool shown = thumbnails ? column == XTaskModel::ThumbnailViewColumn
                                      : column == XTaskModel::TitleColumn || column == XTaskModel::StatusColumn;
        m_table->setColumnHidden(column, !shown);
    }
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A fixed size keeps label widths the same from run to run; the tests of cut text depend on
    // them.
    m_table->resize(720, 400);
    // Editors are opened only for rows that exist now, so every test adds its tasks before it
    // calls showTable.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        if (thumbnails) {
            // 155 is the height the thumbnail delegate gives its editors, as
            // registryFollowsTheEditorsLives checks, so each editor fits its row.
            m_table->setRowHeight(row, 155);
            m_table->openPersistentEditor(m_proxy->index(row, XTaskModel::ThumbnailViewColumn));
        } else {
            m_table->openPersistentEditor(m_proxy->index(row, XTaskModel::StatusColumn));
        }
    }
    m_table->show();
    // Waiting until the window is exposed lets the first paints run, and those paints are what
    // refresh the editors.
    QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
}

XTask* TestEditors::addDownload(const QString& title)
{
    // Type 0 makes a download; the counter gives each task its own URL.
    XTask* task = m_model->createTask(QStringLiteral("http://www.youtube.com/watch?v=ed%1").arg(++m_counter), 0);
    task->setTitle(title.isEmpty() ? QStringLiteral("Clip %1").arg(m_counter) : title);
    return task;
}

// ---------------------------------------------------------------------------

void TestEditors::statusLineHidesTheExtremes_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("shown");
    // Rows at 0, 1, 2 and 100 percent all show an empty bar, while 3 and 50 percent show their own
    // value.
    QTest::newRow("full") << 100 << 0;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("two") << 2 << 0;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("half") << 50 << 50;
    QTest::newRow("none") << 0 << 0;
}

void TestEditors::statusLineHidesTheExtremes()
{
    QFETCH(int, percent);
    QFETCH(int, shown);
    XStatusWidget status;
    QCOMPARE(status.objectName(), QStringLiteral("XStatusWidget"));
    QCOMPARE(status.progressBar()->objectName(), QStringLiteral("progressBar"));
    // The text passed in always becomes the bar's text, whatever happens to the value.
    status.setStatus(QStringLiteral("Downloading Speed: 12KB/s"), percent);
    QCOMPARE(status.progressBar()->value(), shown);
    QCOMPARE(status.progressBar()->text(), QStringLiteral("Downloading Speed: 12KB/s"));
}

void TestEditors::textProgressBarDrawsItsText()
{
    XTextProgressBar bar;
    bar.resize(300, 22);
    bar.setValue(40);
    // The base text is off, so any difference between the two grabs comes from the widget drawing
    // the text itself.
    QVERIFY(!bar.isTextVisible());
    const QImage plain = bar.grab().toImage();
    bar.setText(QStringLiteral("Downloading Speed: 12KB/s; Total: 1 item(s)"));
    const QImage written = bar.grab().toImage();
    // The grabs must differ, which proves that setting the text changes what is painted.
    QVERIFY(plain != written);
    // The text starts 16 pixels in: the first columns are untouched.
    QCOMPARE(written.copy(0, 0, 14, 22), plain.copy(0, 0, 14, 22));
}

void TestEditors::registryFollowsTheEditorsLives()
{
    XTask* task = addDownload();
    // A delegate used with no view: createEditor is called directly, so the registry is tested on
    // its own.
    XStatusDelegate delegate;
    QWidget parent;
    const QModelIndex index = m_proxy->index(0, XTaskModel::StatusColumn);
    QWidget* first = delegate.createEditor(&parent, QStyleOptionViewItem(), index);
    QCOMPARE(delegate.editorOf(keyOf(task)), first);
    // The status cell's size hint is fixed at 60 by 28 for the index checked here.
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), index), QSize(60, 28));

    // A new editor for the same task replaces the entry; the old one going
    // away leaves the new one in place.
    QWidget* second = delegate.createEditor(&parent, QStyleOptionViewItem(), index);
    QCOMPARE(delegate.editorOf(keyOf(task)), second);
    // Deleting the first editor must not remove the entry, because the entry now points to the
    // second; only the editor that is registered clears it.
    delete first;
    QCOMPARE(delegate.editorOf(keyOf(task)), second);
    QCOMPARE(delegate.editorCount(), 1);
    delete second;
    // Deleting the registered editor removes its entry, so the registry follows the editor's
    // destruction without any call to the delegate.
    QVERIFY(!delegate.editorOf(keyOf(task)));
    QCOMPARE(delegate.editorCount(), 0);

    XThumbnailEditorDelegate thumbnails;
    const QModelIndex cell = m_proxy->index(0, XTaskModel::ThumbnailViewColumn);
    // The hint is 145 high while the editor is 155, which is why showTable sets the thumbnail rows
    // to 155.
    QCOMPARE(thumbnails.sizeHint(QStyleOptionViewItem(), cell), QSize(160, 145));
    QWidget* editor = thumbnails.createEditor(&parent, QStyleOptionViewItem(), cell);
    QCOMPARE(editor->height(), 155);
    QCOMPARE(thumbnails.editorCount(), 1);
    delete editor;
    QCOMPARE(thumbnails.editorCount(), 0);
}

void TestEditors::closedEditorsServeTheNextRow()
{
    const QString picture = m_dir->path() + QStringLiteral("/red.png");
    QImage red(120, 90, QImage::Format_RGB32);
    red.fill(QColor(200, 40, 40));
    QVERIFY(red.save(picture));
    // A file with a picture's name but not a picture's content, so loading this thumbnail fails.
    const QString broken = m_dir->path() + QStringLiteral("/broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    XTask* first = addDownload(QStringLiteral("First"));
    first->setThumbFileName(picture);
    // Result 1 shows "Finished" and result -998 shows "Network error!", as the checks below
    // confirm.
    first->setResult(1);
    XTask* second = addDownload(QStringLiteral("Second"));
    second->setThumbFileName(broken);
    second->setResult(-998);
    // Maps a task to its proxy index through rowOfTask, so the checks do not depend on row order.
    auto cell = [this](XTask* task, int column) { return m_proxy->index(m_proxy->rowOfTask(task), column); };
    QWidget parent;

    // A closed status editor leaves the registry and serves the next row,
    // showing that row's value at once.
    XStatusDelegate status;
    auto* editor = qobject_cast<XStatusEditor*>(
        status.createEditor(&parent, QStyleOptionViewItem(), cell(first, XTaskModel::StatusColumn)));
    QCOMPARE(editor->statusText(), QStringLiteral("Finished"));
    // destroyEditor keeps the editor as a spare instead of deleting it: the next createEditor with
    // the same parent returns the same pointer.
    status.destroyEditor(editor, cell(first, XTaskModel::StatusColumn));
    QCOMPARE(status.editorCount(), 0);
    QVERIFY(!status.editorOf(keyOf(first)));
    // The reused editor already shows the second task's "Network error!" without waiting for a
    // paint.
    QCOMPARE(status.createEditor(&parent, QStyleOptionViewItem(), cell(second, XTaskModel::StatusColumn)), editor);
    QCOMPARE(status.editorOf(keyOf(second)), editor);
    QCOMPARE(editor->statusText(), QStringLiteral("Network error!"));
    // A spare lives in its own parent only, and one that is deleted is gone.
    status.destroyEditor(editor, cell(second, XTaskModel::StatusColumn));
    QWidget otherParent;
    // A spare is handed out only for the parent it lives in; another parent gets a new editor.
    QVERIFY(status.createEditor(&otherParent, QStyleOptionViewItem(), cell(first, XTaskModel::StatusColumn)) != editor);
    // Deleting the spare removes it from the delegate too, so the next createEditor for this
    // parent builds a new editor, leaving exactly one XStatusEditor child.
    delete editor;
    status.createEditor(&parent, QStyleOptionViewItem(), cell(second, XTaskModel::StatusColumn));
    QCOMPARE(parent.findChildren<XStatusEditor*>().size(), 1);

    // A reused thumbnail editor shows the new task, and never the old task's
    // picture when the new one's does not load.
    XThumbnailEditorDelegate thumbnails;
    auto* thumb = qobject_cast<XThumbnailEditor*>(
        thumbnails.createEditor(&parent, QStyleOptionViewItem(), cell(first, XTaskModel::ThumbnailViewColumn)));
    QCOMPARE(thumb->label(QStringLiteral("titleLabel"))->text(), QStringLiteral("First"));
    // The pixel at 60,45 is read from the picture in the label and must be the fill colour of the
    // saved file.
    QCOMPARE(thumb->label(QStringLiteral("imageLabel"))->pixmap(Qt::ReturnByValue).toImage().pixelColor(60, 45),
             QColor(200, 40, 40));
    // A task with a loaded thumbnail also shows the play mark.
    QVERIFY(!thumb->label(QStringLiteral("playLabel"))->pixmap(Qt::ReturnByValue).isNull());
    thumbnails.destroyEditor(thumb, cell(first, XTaskModel::ThumbnailViewColumn));
    QVERIFY(!thumbnails.editorOf(keyOf(first)));
    QCOMPARE(thumbnails.createEditor(&parent, QStyleOptionViewItem(), cell(second, XTaskModel::ThumbnailViewColumn)),
             thumb);
    QCOMPARE(thumbnails.editorOf(keyOf(second)), thumb);
    QCOMPARE(thumb->task(), second);
    QCOMPARE(thumb->label(QStringLiteral("titleLabel"))->text(), QStringLiteral("Second"));
    QCOMPARE(thumb->label(QStringLiteral("statusLabel"))->text(), QStringLiteral("Network error!"));
    // The broken file must clear both pictures, so nothing of the first task's thumbnail is left
    // on screen.
    for (const char* name : { "imageLabel", "playLabel" }) {
        QVERIFY2(thumb->label(QLatin1String(name))->pixmap(Qt::ReturnByValue).isNull(), name);
    }
}

void TestEditors::statusCellShowsProgressOrText()
{
    XTask* running = addDownload();
    XTask* failed = addDownload();
    XTask* stopped = addDownload();
    running->setStatus(XTask::DOWNLOADING);
    running->setProgress(40);
    // The third task gets neither status nor result and so shows "Stopped".
    failed->setResult(-998);
    showTable(false);

    XStatusEditor* runningEditor = m_status->editorOf(keyOf(running));
    XStatusEditor* failedEditor = m_status->editorOf(keyOf(failed));
    XStatusEditor* stoppedEditor = m_status->editorOf(keyOf(stopped));
    QVERIFY(runningEditor && failedEditor && stoppedEditor);
    // QTRY waits because editors are refreshed when their cells are painted, not at the moment
    // showTable returns.
    QTRY_VERIFY(runningEditor->isProgressShown());
    QCOMPARE(runningEditor->progressValue(), 40);
    QTRY_COMPARE(failedEditor->statusText(), QStringLiteral("Network error!"));
    QVERIFY(!failedEditor->isProgressShown());
    QTRY_COMPARE(stoppedEditor->statusText(), QStringLiteral("Stopped"));

    // Progress follows the task; the end shows the result text.
    running->setProgress(75);
    // The editor follows progress changes made after it was opened, without being opened again.
    QTRY_COMPARE(runningEditor->progressValue(), 75);
    running->setResult(1);
    running->setStatus(XTask::STOPPED);
    // Finishing hides the bar and shows the result text in its place.
    QTRY_VERIFY(!runningEditor->isProgressShown());
    QCOMPARE(runningEditor->statusText(), QStringLiteral("Finished"));
}

void TestEditors::selectionSwapsStylesOnce()
{
    XTask* task = addDownload();
    showTable(false);
    XStatusEditor* editor = m_status->editorOf(keyOf(task));
    QVERIFY(editor);
    editor->setStatusLabelStyle(QStringLiteral("QLabel { color: #202020; }"));
    editor->setStatusLabelSelectedStyle(QStringLiteral("QLabel { color: #ffffff; }"));
    // Each property applies at once for the state the editor is in.
    QCOMPARE(editor->labelStyleSheet(), editor->isSelected() ? QStringLiteral("QLabel { color: #ffffff; }")
                                                             : QStringLiteral("QLabel { color: #202020; }"));
    editor->setSelected(true);
    QCOMPARE(editor->labelStyleSheet(), QStringLiteral("QLabel { color: #ffffff; }"));

    QLabel* label = editor->findChild<QLabel*>(QStringLiteral("statusLabel"));
    // Counting starts after the editor is selected, so only the swaps below are counted.
    EventCounter changes(label, QEvent::StyleChange);
    editor->setSelected(false);
    QCOMPARE(editor->labelStyleSheet(), QStringLiteral("QLabel { color: #202020; }"));
    const int afterSwap = changes.count;
    // Going from selected to not selected must cause at least one style change on the label.
    QVERIFY(afterSwap > 0);
    editor->setSelected(false);
    editor->setSelected(false);
    // Setting the state it already has changes no style, so repeated calls cost nothing.
    QCOMPARE(changes.count, afterSwap);
    editor->setSelected(true);
    QCOMPARE(editor->labelStyleSheet(), QStringLiteral("QLabel { color: #ffffff; }"));

    // Through the view: selecting the row paints it selected.
    m_table->selectRow(0);
    QTRY_VERIFY(editor->isSelected());
    m_table->clearSelection();
    QTRY_VERIFY(!editor->isSelected());

    // The thumbnail editor swaps its two frames the same way.
    XThumbnailEditor thumb;
    thumb.setTitleFrameStyle(QStringLiteral("QFrame { background: white; }"));
    thumb.setTitleFrameSelectedStyle(QStringLiteral("QFrame { background: blue; }"));
    thumb.setContentFrameStyle(QStringLiteral("QFrame { background: #eeeeee; }"));
    thumb.setContentFrameSelectedStyle(QStringLiteral("QFrame { background: #ccccff; }"));
    QFrame* title = thumb.findChild<QFrame*>(QStringLiteral("titleFrame"));
    QFrame* content = thumb.findChild<QFrame*>(QStringLiteral("contentFrame"));
    // Right after both styles are set, a new thumbnail editor's title frame carries the selected
    // style.
    QCOMPARE(title->styleSheet(), QStringLiteral("QFrame { background: blue; }"));
    thumb.setSelected(false);
    QCOMPARE(title->styleSheet(), QStringLiteral("QFrame { background: white; }"));
    QCOMPARE(content->styleSheet(), QStringLiteral("QFrame { background: #eeeeee; }"));
    EventCounter titleChanges(title, QEvent::StyleChange);
    thumb.setSelected(false);
    // As with the status editor, setting an unchanged state sends no style change.
    QCOMPARE(titleChanges.count, 0);
}

void TestEditors::thumbnailEditorShowsTheTask()
{
    const QString thumbFile = m_dir->path() + QStringLiteral("/thumb.png");
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QVERIFY(picture.save(thumbFile));
    XTask* done = addDownload(QStringLiteral("Morning Tide"));
    // 125 seconds shows as "02:05", that is 2 minutes and 5 seconds.
    done->setDuration(125);
    done->setFileSize(2048);
    done->setSavePath(m_dir->path());
    done->setThumbFileName(thumbFile);
    done->setResult(1);
    XTask* running = addDownload(QStringLiteral("Paper Boats"));
    running->setStatus(XTask::DOWNLOADING);
    running->setProgress(30);
    showTable(true);

    XThumbnailEditor* editor = m_thumbnail->editorOf(keyOf(done));
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QStringLiteral("XThumbnailEditor"));
    QTRY_COMPARE(editor->label(QStringLiteral("titleLabel"))->text(), QStringLiteral("Morning Tide"));
    QLabel* duration = editor->label(QStringLiteral("durationLabel"));
    QVERIFY(!duration->isHidden());
    QCOMPARE(duration->text(), QStringLiteral("02:05"));
    // The size text must be what formatSize makes of the same 2048 bytes.
    QCOMPARE(editor->label(QStringLiteral("fileSizeContentLabel"))->text(), formatSize(2048));
    QCOMPARE(editor->label(QStringLiteral("statusLabel"))->text(), QStringLiteral("Finished"));
    QVERIFY(!editor->isProgressShown());
    QCOMPARE(editor->label(QStringLiteral("imageLabel"))->pixmap(Qt::ReturnByValue).toImage().pixelColor(60, 45),
             QColor(200, 40, 40));
    QVERIFY(!editor->label(QStringLiteral("playLabel"))->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!editor->label(QStringLiteral("iconLabel"))->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!editor->label(QStringLiteral("srcIconLabel"))->pixmap(Qt::ReturnByValue).isNull());
    // The profile labels are hidden exactly when isDownloadEdition() is true.
    QCOMPARE(editor->label(QStringLiteral("profileHeadLabel"))->isHidden(), isDownloadEdition());
    QCOMPARE(editor->label(QStringLiteral("profileContentLabel"))->isHidden(), isDownloadEdition());

    XThumbnailEditor* other = m_thumbnail->editorOf(keyOf(running));
    QTRY_VERIFY(other->isProgressShown());
    QCOMPARE(other->progressValue(), 30);
    // A running task's progress bar carries the "Downloading..." tool tip.
    QCOMPARE(other->findChild<QProgressBar*>()->toolTip(), QStringLiteral("Downloading..."));
    // Without a thumbnail file the skin's stand-in is shown; no play mark.
    const QImage standIn(WfSkin::fileInfo(QStringLiteral("thumbnon.png")).absoluteFilePath());
    QVERIFY(!standIn.isNull());
    QVERIFY(!other->label(QStringLiteral("imageLabel"))->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(other->label(QStringLiteral("playLabel"))->pixmap(Qt::ReturnByValue).isNull());

    // The editor follows its task when the rows are sorted.
    m_proxy->sort(XTaskModel::TitleColumn, Qt::DescendingOrder);
    running->setProgress(60);
    // The editor still follows its own task after the move, not whatever task now sits in its old
    // row.
    QTRY_COMPARE(other->progressValue(), 60);
    QCOMPARE(other->task(), running);
}

void TestEditors::idleViewPaintsNothing_data()
{
    QTest::addColumn<bool>("thumbnails");
    QTest::newRow("list") << false;
    QTest::newRow("thumbnails") << true;
}

void TestEditors::idleViewPaintsNothing()
{
    // Every paint of a cell refreshes its editor; a refresh that changes
    // nothing must not ask for another paint, or the view never rests.
    QFETCH(bool, thumbnails);
    XTask* task = addDownload(QStringLiteral("Resting"));
    task->setResult(1);
    showTable(thumbnails);
    auto shown = [&] {
        return thumbnails ? m_thumbnail->editorOf(keyOf(task))->label(QStringLiteral("statusLabel"))->text()
                          : m_status->editorOf(keyOf(task))->statusText();
    };
    QTRY_COMPARE(shown(), QStringLiteral("Finished"));
    // Lets the paints still pending from showing the table finish before counting begins.
    QTest::qWait(100);
    EventCounter paints(m_table->viewport(), QEvent::Paint);
    QTest::qWait(300);
    // No paint in 300 ms shows that the editor refresh done during a paint leaves nothing queued
    // when nothing changed.
    QCOMPARE(paints.count, 0);
    // A change is still shown.
    task->setResult(-998);
    // The loop that stops when idle still reacts: a new result reaches the editor.
    QTRY_COMPARE(shown(), QStringLiteral("Network error!"));
}

void TestEditors::thumbnailLinksOpenTheFullTexts()
{
    // Records each URL the code asks to open; the test reads the list from urls.
    OpenedUrls opened;
    // 300 extra characters make the URL far wider than its label, so the label has to cut it.
    const QString longUrl = QStringLiteral("http://www.youtube.com/watch?v=elided&list=")
                            + QString(300, QLatin1Char('x'));
    XTask* task = m_model->createTask(longUrl, 0);
    task->setTitle(QStringLiteral("Long"));
    task->setSavePath(m_dir->path());
    showTable(true);
    XThumbnailEditor* editor = m_thumbnail->editorOf(keyOf(task));
    QLabel* urlLabel = editor->label(QStringLiteral("urlContentLabel"));
    QTRY_COMPARE(urlLabel->toolTip(), longUrl);
    QVERIFY(!urlLabel->text().contains(longUrl));
    // The label shows a shortened form ending in U+2026, the ellipsis, while the tool tip keeps
    // the whole URL.
    QVERIFY(urlLabel->text().contains(QChar(0x2026)));

    // The link is fired with the label's own text, yet the full URL is opened, so the handler
    // opens the task's URL and not the argument it is given.
    emit urlLabel->linkActivated(urlLabel->text());
    QCOMPARE(opened.urls, QList<QUrl>{ QUrl(longUrl) });
    QLabel* pathLabel = editor->label(QStringLiteral("pathContentLabel"));
    QCOMPARE(pathLabel->toolTip(), m_dir->path());
    emit pathLabel->linkActivated(pathLabel->text());
    // The path link opens the save folder as a local file URL.
    QCOMPARE(opened.urls.last(), QUrl::fromLocalFile(m_dir->path()));
}

void TestEditors::pageTextNeverBecomesMarkup()
{
    // A title made of markup must be shown as the characters it contains.
    const QString title = QStringLiteral("<b>Loud</b> & <img src=\"/etc/hosts\">");
    const QString url = QStringLiteral("http://www.youtube.com/watch?v=a'b<i>c</i>");
    XTask* task = m_model->createTask(url, 0);
    task->setTitle(title);
    showTable(true);
    XThumbnailEditor* editor = m_thumbnail->editorOf(keyOf(task));
    QLabel* titleLabel = editor->label(QStringLiteral("titleLabel"));
    QTRY_COMPARE(titleLabel->text(), title);
    // Plain-text format is what keeps the title's tags from being rendered.
    QCOMPARE(titleLabel->textFormat(), Qt::PlainText);

    // A title wider than its place is cut with an ellipsis, not clipped; the
    // label keeps the whole title, and its tool tip shows it.
    const QString longTitle = QString(QStringLiteral("A very long title of a concert recording ")).repeated(8);
    task->setTitle(longTitle);
    // The title label is an ElidedLabel: text() keeps the whole title, and shownText() holds the
    // shortened form that is drawn.
    const auto* elided = qobject_cast<ElidedLabel*>(titleLabel);
    QVERIFY(elided);
    QTRY_COMPARE(titleLabel->text(), longTitle);
    // Makes sure the title really is wider than the label, so shortening must take place.
    QVERIFY(titleLabel->fontMetrics().horizontalAdvance(longTitle) > titleLabel->width());
    QVERIFY(elided->shownText().endsWith(QChar(0x2026)));
    // The shortened text fits inside the contents rectangle, margins excluded, rather than running
    // past its edge.
    QVERIFY(elided->fontMetrics().horizontalAdvance(elided->shownText()) <= titleLabel->contentsRect().width());
    QCOMPARE(shownToolTip(titleLabel->toolTip()), longTitle);
    task->setTitle(title);
    QTRY_COMPARE(titleLabel->text(), title);
    QLabel* urlLabel = editor->label(QStringLiteral("urlContentLabel"));
    // The URL label escapes < as &lt;, so the URL's tags show as text inside the link markup.
    QVERIFY(!urlLabel->text().contains(QStringLiteral("<i>")));
    QVERIFY(urlLabel->text().contains(QStringLiteral("&lt;i&gt;")));

    // Tool tips show the texts as they stand, in both views, and a failure
    // names its reason beside the status text.
    const auto shown = shownToolTip;
    const QString folder = m_dir->path() + QStringLiteral("/<b>bold</b> folder");
    task->setSavePath(folder);
    task->setResult(-998);
    // An HTTP 404 failure, whose reason text must name the number.
    task->setFailReason(XTask::HTTP_STATUS, 404);
    const int row = m_model->rowOfTask(task);
    QCOMPARE(shown(m_model->index(row, XTaskModel::TitleColumn).data(Qt::ToolTipRole).toString()), title);
    QCOMPARE(shown(m_model->index(row, XTaskModel::UrlColumn).data(Qt::ToolTipRole).toString()), url);
    const QString status = shown(m_model->index(row, XTaskModel::StatusColumn).data(Qt::ToolTipRole).toString());
    // The status tool tip is the status text, a newline, then the reason for the failure.
    QCOMPARE(status, task->statusText() + QLatin1Char('\n') + task->failReasonText());
    QVERIFY(status.contains(QStringLiteral("404")));
    // The editor picks up the new path on its next refresh, so QTRY waits, while the model's tool
    // tips above are read at once.
    QTRY_COMPARE(shown(editor->label(QStringLiteral("pathContentLabel"))->toolTip()), folder);
    QCOMPARE(shown(urlLabel->toolTip()), url);
    QTRY_COMPARE(shown(editor->label(QStringLiteral("statusLabel"))->toolTip()), status);
}

void TestEditors::clickOnThePictureOpensTheFile()
{
    OpenedUrls opened;
    // Records the message boxes that are asked for instead of showing them, so the test can check
    // the alert.
    WfMessageBoxAnswerer answerer;
    const QString file = m_dir->path() + QStringLiteral("/clip.flv");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("FLV");
    out.close();
    XTask* task = addDownload();
    task->setFileName(file);
    // Only a finished task with a file name has a file to play.
    task->setResult(1);
    XTask* unfinished = addDownload();
    showTable(true);

    XThumbnailEditor* editor = m_thumbnail->editorOf(keyOf(task));
    QTRY_COMPARE(editor->filePath(), file);
    QLabel* image = editor->label(QStringLiteral("imageLabel"));
    // The centre of the picture in editor coordinates, reused below for both editors.
    const QPoint inImage = image->mapTo(editor, image->rect().center());
    // A click near the top right corner, away from the picture, opens nothing.
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor->width() - 5, 5));
    QVERIFY(opened.urls.isEmpty());
    // The play mark lies over the picture, so the click goes to the playLabel at the same point,
    // converted into its own coordinates.
    QTest::mouseClick(editor->label(QStringLiteral("playLabel")), Qt::LeftButton, Qt::NoModifier,
                      editor->label(QStringLiteral("playLabel"))->mapFrom(editor, inImage));
    // QTRY waits because the file opens only after the click has been handled.
    QTRY_COMPARE(opened.urls, QList<QUrl>{ QUrl::fromLocalFile(file) });

    // An unfinished task has no file to play; a vanished file is reported.
    XThumbnailEditor* none = m_thumbnail->editorOf(keyOf(unfinished));
    // The same click on the unfinished task's editor opens nothing, so the list keeps its one URL.
    QTest::mouseClick(none, Qt::LeftButton, Qt::NoModifier, inImage);
    QCOMPARE(opened.urls.size(), 1);
    QVERIFY(QFile::remove(file));
    // Called directly after the file was removed: nothing opens and an alert is asked for instead.
    editor->on_playClicked();
    QCOMPARE(opened.urls.size(), 1);
    // Told after the click has been handled.
    QCOMPARE(answerer.records().size(), 0);
    QTRY_COMPARE(answerer.records().size(), 1);
    QCOMPARE(answerer.records().first().kind, QStringLiteral("alert"));
    // The alert text is compared exactly, trailing spaces included.
    QCOMPARE(answerer.records().first().text, QStringLiteral("The file does not exist.      "));
    QCOMPARE(answerer.records().first().title, WfPref::instance()->product_name());
}

VIEWS_TEST_MAIN(TestEditors)
#include "tst_editors.moc"
