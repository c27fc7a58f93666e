/*
 * Checks installAutoRunShortcut, which takes the program's path and a prepared .desktop file from
 * the user's install settings, or from the machine's when the user has none. Enabling copies that
 * file into the user and common autostart folders, and disabling removes those copies.
 * initTestCase moves the machine's settings and its autostart folder into a temporary folder and
 * writes the prepared file there. init deletes both settings files and both autostart folders
 * before every case, so no case sees another's shortcuts. Each case writes install settings,
 * switches the shortcut on or off, and checks which files exist.
 */
#include "autorunshortcut.h"

#include <wfpref.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The log-on shortcut: read where the program is installed from the user's or
// the machine's settings, then copy or remove the prepared .desktop file.
class TestAutoRunShortcut : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_system; // stands for the machine's configuration folder
    // Path of the prepared .desktop file. It is written once and is the source that the copies are
    // compared with.
    QString m_prepared;

    // sync puts the values on disk before this QSettings is destroyed, so a separate QSettings on
    // the same file can read them right away.
    static void writeInstallInfo(const QString& file, const QString& appPath, const QString& backLink)
    {
        QSettings settings(file, QSettings::NativeFormat);
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("apppath"), appPath);
        settings.setValue(QStringLiteral("backlnk"), backLink);
        settings.endGroup();
        settings.sync();
    }
    // The user-scope file QSettings picks for the preferences' company title and registry key.
    static QString userInfoFile()
    {
        WfPref* pref = WfPref::instance();
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, pref->company_title(), pref->registry_key())
            .fileName();
    }
    // Lies under m_system only after initTestCase has called setPath for the system scope.
    QString systemInfoFile() const
    {
        WfPref* pref = WfPref::instance();
        return QSettings(QSettings::NativeFormat, QSettings::SystemScope, pref->company_title(), pref->registry_key())
            .fileName();
    }
    static QString shortcutName() { return WfPref::instance()->product_name() + QLatin1String(".desktop"); }
    static QString userShortcut() { return userAutostartFolder() + QLatin1Char('/') + shortcutName(); }
    static QString commonShortcut() { return commonAutostartFolder() + QLatin1Char('/') + shortcutName(); }

private slots:
    void initTestCase();
    void init();
    void nothingInstalledTouchesNothing();
    void userInstallCopiesAndRemoves();
    void machineInstallIsUsedWhenTheUserHasNone();
};

void TestAutoRunShortcut::initTestCase()
{
    // Both the machine's settings and its autostart folder are redirected into
    // a temporary folder, so this test never writes under /etc.
    QVERIFY(m_system.isValid());
    // Both redirections are made before any folder is queried, and the checks below confirm they
    // took effect before anything is written or deleted.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_system.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_system.path());
    QVERIFY(commonAutostartFolder().startsWith(m_system.path()));
    QVERIFY(systemInfoFile().startsWith(m_system.path()));
    QVERIFY(!userAutostartFolder().startsWith(QLatin1String("/etc")));

    m_prepared = m_system.path() + QStringLiteral("/prepared.desktop");
    QFile prepared(m_prepared);
    QVERIFY(prepared.open(QIODevice::WriteOnly));
    // The write is flushed when `prepared` goes out of scope at the end of this function.
    prepared.write("[Desktop Entry]\nType=Application\nName=Tavrio\nExec=/opt/tavrio/tavrio\n");
}

void TestAutoRunShortcut::init()
{
    QFile::remove(userInfoFile());
    QFile::remove(systemInfoFile());
    QDir(userAutostartFolder()).removeRecursively();
    QDir(commonAutostartFolder()).removeRecursively();
}

void TestAutoRunShortcut::nothingInstalledTouchesNothing()
{
    // A valid prepared file with an empty program path still creates no autostart folder.
    writeInstallInfo(userInfoFile(), QString(), m_prepared);
    installAutoRunShortcut(true);
    QVERIFY(!QFileInfo::exists(userAutostartFolder()));
    QVERIFY(!QFileInfo::exists(commonAutostartFolder()));

    // Disabling must not remove a shortcut placed by somebody else either.
    QVERIFY(QDir().mkpath(userAutostartFolder()));
    QFile other(userShortcut());
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    installAutoRunShortcut(false);
    QVERIFY(QFileInfo::exists(userShortcut()));
}

void TestAutoRunShortcut::userInstallCopiesAndRemoves()
{
    writeInstallInfo(userInfoFile(), QStringLiteral("/opt/tavrio/tavrio"), m_prepared);
    // The machine's entry must not be taken when the user has one.
    writeInstallInfo(systemInfoFile(), QStringLiteral("/usr/lib/tavrio/tavrio"), QStringLiteral("/nonexistent.desktop"));

    installAutoRunShortcut(true);
    QFile prepared(m_prepared);
    QVERIFY(prepared.open(QIODevice::ReadOnly));
    const QByteArray content = prepared.readAll();
    for (const QString& target : {userShortcut(), commonShortcut()}) {
        QFile copy(target);
        QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(target));
        QCOMPARE(copy.readAll(), content);
    }

    // An existing shortcut is left as it is.
    QFile edited(userShortcut());
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write("[Desktop Entry]\nHidden=true\n");
    edited.close();
    installAutoRunShortcut(true);
    QVERIFY(edited.open(QIODevice::ReadOnly));
    QCOMPARE(edited.readAll(), QByteArray("[Desktop Entry]\nHidden=true\n"));
    edited.close();

    installAutoRunShortcut(false);
    QVERIFY(!QFileInfo::exists(userShortcut()));
    QVERIFY(!QFileInfo::exists(commonShortcut()));
    // Disabling removes both copies but leaves the prepared source file.
    QVERIFY(QFileInfo::exists(m_prepared));
}

void TestAutoRunShortcut::machineInstallIsUsedWhenTheUserHasNone()
{
    writeInstallInfo(systemInfoFile(), QStringLiteral("/usr/lib/tavrio/tavrio"), m_prepared);
    installAutoRunShortcut(true);
    QVERIFY(QFileInfo::exists(userShortcut()));
    QVERIFY(QFileInfo::exists(commonShortcut()));
    installAutoRunShortcut(false);
    QVERIFY(!QFileInfo::exists(userShortcut()));
    QVERIFY(!QFileInfo::exists(commonShortcut()));
}

QTEST_GUILESS_MAIN(TestAutoRunShortcut)
#include "tst_autorunshortcut.moc"
