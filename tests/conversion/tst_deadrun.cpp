// A conversion whose program dies in the middle of the run: the program and
// the converter's process group killed with SIGKILL at once, so that neither
// can clean up. The next start removes what the run left (its temporary
// output, its trial folder, its links) and nothing of the user's, and the
// restored task converts again.
#include "convertleftovers.h"
#include "mediafixture.h"
#include "taskregistry.h"
#include "xconverttask.h"
#include "xpref_general.h"
#include "xtaskmodel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/types.h>

namespace {

constexpr int kWaitMs = 120000;
const QString OtherId = QStringLiteral("1797089707_00001_{b8517eaf-728e-40c4-8888-c7b62d852dfd}");

QString outFolder(const QString& dir)
{
    return dir + QStringLiteral("/out");
}

// "--child <dir> <source>": a conversion task in a registry over <dir>/config,
// started; once the converter has written output, "converting <temporary
// output>" is printed and the process runs until it is killed.
int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString source = QString::fromLocal8Bit(argv[3]);
    TaskRegistry registry(dir + QStringLiteral("/config"));
    XTaskModel model(&registry, nullptr);
    auto* task = qobject_cast<XConvertTask*>(model.createTask(QStringLiteral("file:///") + source, 1));
    if (!task)
        return 2;
    task->setTitle(QStringLiteral("dead run"));
    task->setProfileId(QStringLiteral("ipod"));
    task->setSavePath(outFolder(dir));
    task->setAppDir(MediaFixture::appDir());
    task->setProfilesDir(MediaFixture::profilesDir());
    if (task->start() != 0)
        return 3;
    QTextStream out(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QString temp = task->tempOutputPath();
        if (!temp.isEmpty() && QFileInfo(temp).size() > 0) {
            poll.stop();
            out << "converting " << temp << Qt::endl;
        } else if (task->status() == XTask::STOPPED) {
            out << "ended" << Qt::endl;
            app.exit(4);
        }
    });
    poll.start(10);
    return app.exec();
}

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';
    QByteArray name;
};

QList<ProcessInfo> processes()
{
    QList<ProcessInfo> list;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('(');
        const int close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() < 3)
            continue;
        ProcessInfo info;
        info.pid = pid;
        info.name = text.mid(open + 1, close - open - 1);
        info.state = fields.at(0).isEmpty() ? '?' : fields.at(0).at(0);
        info.parent = fields.at(1).toInt();
        info.group = fields.at(2).toInt();
        list << info;
    }
    return list;
}

// The converter the process started; 0 when there is none.
pid_t converterOf(pid_t parent)
{
    for (const ProcessInfo& info : processes())
        if (info.parent == parent && info.name == "trakon")
            return info.pid;
    return 0;
}

// True when no process of the group is alive (zombies are dead).
bool groupGone(pid_t group)
{
    for (const ProcessInfo& info : processes())
        if (info.group == group && info.state != 'Z' && info.state != 'X')
            return false;
    return true;
}

void writeFile(const QString& path, const QByteArray& bytes = QByteArray("the user's own"))
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestDeadRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ownerId_data();
    void ownerId();
    void killedRunIsCleanedAtNextStart();

private:
    QTemporaryDir m_media;
    QString m_source;
};

void TestDeadRun::initTestCase()
{
    qRegisterMetaType<XTask::TASK_STATUS>("XTask::TASK_STATUS");
    QVERIFY(m_media.isValid());
    QVERIFY2(QFileInfo(MediaFixture::trakonPath()).isExecutable(), qPrintable(MediaFixture::trakonPath()));
    m_source = m_media.filePath(QStringLiteral("source.mp4"));
    QVERIFY(MediaFixture::makeClip(m_source, 20, QStringLiteral("320x240"), 25, true,
                                   {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                                    QStringLiteral("aac")}));
}

void TestDeadRun::ownerId_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    const QString id = OtherId;
    QTest::newRow("output") << id + ".mp4" << id;
    QTest::newRow("psp picture") << id + ".THM" << id;
    QTest::newRow("numbered picture") << id + "_001.jpg" << id;
    QTest::newRow("second picture series") << id + "(2)_01.png" << id;
    QTest::newRow("no extension") << id << QString();
    QTest::newRow("two extensions") << id + ".mp4.part" << QString();
    QTest::newRow("text after the id") << id + "-notes.txt" << QString();
    QTest::newRow("text before the id") << "copy of " + id + ".mp4" << QString();
    QTest::newRow("not an id") << QStringLiteral("1797089707_00001_{not-a-uuid}.mp4") << QString();
    QTest::newRow("title") << QStringLiteral("dead run.mp4") << QString();
}

void TestDeadRun::ownerId()
{
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QCOMPARE(ConvertLeftovers::ownerId(name), owner);
}

void TestDeadRun::killedRunIsCleanedAtNextStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = outFolder(dir.path());
    // The user's: a folder named like the engine's trial folder, and a file
    // named like an output of a task this program does not know.
    writeFile(out + QStringLiteral("/vc_test/keep.txt"));
    writeFile(out + QLatin1Char('/') + OtherId + QStringLiteral(".mp4"));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--child", dir.path(), m_source});
    QVERIFY(child.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, kWaitMs);
    const QByteArray line = child.readLine().trimmed();
    QVERIFY2(line.startsWith("converting "), line.constData());
    const QString temp = QString::fromUtf8(line.mid(11));
    const QString id = QFileInfo(temp).completeBaseName();
    QVERIFY(XTask::isValidId(id));
    const pid_t program = static_cast<pid_t>(child.processId());
    const pid_t converter = converterOf(program);
    QVERIFY(converter > 0);

    // More of the run's kind: a trial output in a trial folder of its own, a
    // PSP picture and a link to the source. And the user's file with the id
    // in its name.
    const QString trialFolder = out + QStringLiteral("/vc_test-3");
    writeFile(trialFolder + QLatin1Char('/') + id + QStringLiteral(".mp4"), "trial");
    writeFile(out + QLatin1Char('/') + id + QStringLiteral(".THM"), "picture");
    writeFile(out + QLatin1Char('/') + id + QStringLiteral("-notes.txt"));
    const QString link = XPref_General::instance()->tempPath() + QStringLiteral("/sources/") + id
        + QStringLiteral(".mp4");
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    QVERIFY(QFile::link(m_source, link));

    // The program and the converter's group die together: the program is
    // held first, so that it cannot see its converter end and clean up.
    QCOMPARE(::kill(program, SIGSTOP), 0);
    QCOMPARE(::kill(-converter, SIGKILL), 0);
    QCOMPARE(::kill(program, SIGKILL), 0);
    QVERIFY(child.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(groupGone(converter), 10000);
    QVERIFY2(QFileInfo(temp).size() > 0, "the dead run left its output");
    QCOMPARE(QSettings(dir.filePath(QStringLiteral("config/convert.ini")), QSettings::IniFormat)
                 .value(QStringLiteral("convert_0/id"))
                 .toString(),
             id);

    {
        // The next start: the leftovers go, the user's files stay.
        TaskRegistry restored(dir.filePath(QStringLiteral("config")));
        QVERIFY(restored.conversions().contains(id));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(link).isSymLink() && !QFileInfo::exists(temp), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(trialFolder), kWaitMs);
        QCOMPARE(sorted(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)),
                 sorted({OtherId + QStringLiteral(".mp4"), id + QStringLiteral("-notes.txt"),
                         QStringLiteral("vc_test")}));
        QCOMPARE(QDir(out + QStringLiteral("/vc_test")).entryList(QDir::Files), QStringList{"keep.txt"});
        QVERIFY(QFileInfo(m_source).size() > 0);
    }

    // Leftovers again, and a start right after the restore: the run waits for
    // the sweep, so its own output is never taken for a leftover.
    writeFile(temp, "left over");
    writeFile(trialFolder + QLatin1Char('/') + id + QStringLiteral(".mp4"), "trial");
    TaskRegistry restored(dir.filePath(QStringLiteral("config")));
    auto* task = restored.conversions().value(id);
    QVERIFY(task);
    task->setAppDir(MediaFixture::appDir());
    task->setProfilesDir(MediaFixture::profilesDir());
    QCOMPARE(task->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(task->status() == XTask::STOPPED, kWaitMs);
    QCOMPARE(task->failureReason(), QString());
    QCOMPARE(task->result(), 1);
    QCOMPARE(task->fileName(), out + QStringLiteral("/dead run.mp4"));
    QVERIFY(MediaFixture::duration(MediaFixture::probe(task->fileName())) > 19.0);
    QVERIFY(!QFileInfo::exists(temp));
    QVERIFY(!QFileInfo::exists(trialFolder));
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestDeadRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_deadrun.moc"
