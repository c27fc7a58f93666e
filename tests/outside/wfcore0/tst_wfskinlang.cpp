/*
 * Builds a private installation in a temporary folder and points Wf::setAppDirPath at it. It
 * copies the shipped native skin and translation files there, then adds a dark skin with its own
 * style sheet, image and skin.ini, plus a broken folder with no style sheet. The tests check how
 * WfSkinItemModel lists and switches skins, rewrites image urls in the style sheet, falls back to
 * native images and applies font levels. They also check how WfLangItemModel installs translators,
 * stores the language and makes nested widgets receive language-change events. Skin tests switch
 * back to native at their end because the style sheet and font are application-wide.
 */
#include "wf.h"
#include "wflangitemmodel.h"
#include "wfpref.h"
#include "wfskin.h"
#include "wfskinitemmodel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts the language-change events a widget receives.
class Probe : public QWidget
{
public:
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* e) override
    {
        // Only LanguageChange is counted; every event still goes to the base class.
        if (e->type() == QEvent::LanguageChange)
            ++languageChanges;
        QWidget::changeEvent(e);
    }
};

bool write(const QString& path, const QByteArray& data)
{
    // Creates the parent folder first. The function returns false when the file cannot be opened
    // or not every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Copies only the regular files that match the filters, not subfolders, and stops with false at
// the first copy that fails.
bool copyFolder(const QString& from, const QString& to, const QStringList& filters)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(filters, QDir::Files))
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    return true;
}

} // namespace

class TestWfSkinLang : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsSkinFolders();
    void switchingSkinAppliesItsStyleSheet();
    void fontSizeLevels();
    void switchingLanguageTranslatesAndNotifies();

private:
    QTemporaryDir m_app; // an installation of our own: skins and translations
};

void TestWfSkinLang::initTestCase()
{
    // The variable must name a folder whose native skin has a style sheet before anything is
    // copied from it.
    const QString shipped = qEnvironmentVariable("TAVRIO_APP_DIR");
    QVERIFY(QFileInfo(shipped + QStringLiteral("/skins/native/style.qss")).exists());
    QVERIFY(copyFolder(shipped + QStringLiteral("/skins/native"), m_app.filePath(QStringLiteral("skins/native")), {"*"}));
    QVERIFY(copyFolder(shipped + QStringLiteral("/translations"), m_app.filePath(QStringLiteral("translations")),
                       {"*.qm"}));
    // The dark style sheet has one relative url and one quoted absolute url. The relative one must
    // become an absolute path, and the absolute one must stay as written.
    QVERIFY(write(m_app.filePath(QStringLiteral("skins/dark/style.qss")),
                  "QLabel#mark { image: url(mark.png); }\nQLabel#other { image: url('/abs/x.png'); }\n"));
    // The native task_done.png is copied as mark.png, so the relative url resolves to a real file.
    QVERIFY(QFile::copy(m_app.filePath(QStringLiteral("skins/native/task_done.png")),
                        m_app.filePath(QStringLiteral("skins/dark/mark.png"))));
    // skin.ini gives the display title and two font levels, each a "pt, px" pair.
    QVERIFY(write(m_app.filePath(QStringLiteral("skins/dark/skin.ini")),
                  "[Skin]\ntitle=Dark Night\nfontSizeLevels=2\nfontSize0=\"10pt, 13px\"\nfontSize1=\"14pt, 18px\"\n"));
    // This folder has no style.qss, so the model must leave it out.
    QVERIFY(write(m_app.filePath(QStringLiteral("skins/broken/readme.txt")), "no style sheet here"));
    Wf::setAppDirPath(m_app.path());
}

void TestWfSkinLang::cleanupTestCase()
{
    // An empty path ends the override for any later use of Wf in this process.
    Wf::setAppDirPath(QString());
}

void TestWfSkinLang::listsSkinFolders()
{
    WfSkinItemModel model;
    // Only native and dark are listed. The name role gives the folder name, while the display role
    // gives the title from skin.ini.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0).data(WfSkinItemModel::NameRole).toString(), QStringLiteral("native"));
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("Dark Night"));
    QCOMPARE(model.currentSkin()->name(), QStringLiteral("native"));
    QCOMPARE(WfPref::instance()->skinDir(), m_app.filePath(QStringLiteral("skins/native")));
    // With native current, file names resolve inside the native skin folder.
    QCOMPARE(WfSkin::fileInfo(QStringLiteral("task_done.png")).absoluteFilePath(),
             m_app.filePath(QStringLiteral("skins/native/task_done.png")));
    QVERIFY(!WfSkin::icon(QStringLiteral("task_done.png")).isNull());
}

void TestWfSkinLang::switchingSkinAppliesItsStyleSheet()
{
    WfSkinItemModel model;
    WfSkin* dark = model.skin(QStringLiteral("dark"));
    QVERIFY(dark);
    QStringList order;
    // Each lambda records the skin name stored in WfPref at that moment. The stored name must
    // still be native when skinAboutToChange fires, and must already be dark when skinChanged
    // fires.
    connect(&model, &WfSkinItemModel::skinAboutToChange, this, [&](WfSkin* s) {
        order << QStringLiteral("about:") + s->name() + QLatin1Char(':') + WfPref::instance()->skinName();
    });
    connect(&model, &WfSkinItemModel::skinChanged, this, [&](WfSkin* s) {
        order << QStringLiteral("changed:") + s->name() + QLatin1Char(':') + WfPref::instance()->skinName();
    });

    QVERIFY(model.setCurrentSkin(QStringLiteral("dark")));
    QCOMPARE(order, (QStringList{"about:dark:native", "changed:dark:dark"}));
    QCOMPARE(model.currentSkin(), dark);
    QCOMPARE(WfPref::instance()->value(QStringLiteral("Wf_Skin")).toString(), QStringLiteral("dark"));
    const QString qss = qApp->styleSheet();
    // The relative url(mark.png) must come out as url("<install>/skins/dark/mark.png").
    QVERIFY2(qss.contains(QStringLiteral("url(\"") + m_app.filePath(QStringLiteral("skins/dark/mark.png"))),
             qPrintable(qss));
    QVERIFY(qss.contains(QStringLiteral("url('/abs/x.png')")));
    // Images the skin lacks come from the native skin.
    QCOMPARE(WfSkin::fileInfo(QStringLiteral("mark.png")).absoluteFilePath(),
             m_app.filePath(QStringLiteral("skins/dark/mark.png")));
    // The dark skin has no task_wait.png, so the native copy is returned.
    QCOMPARE(WfSkin::fileInfo(QStringLiteral("task_wait.png")).absoluteFilePath(),
             m_app.filePath(QStringLiteral("skins/native/task_wait.png")));

    order.clear();
    // An unknown name, a folder without a style sheet and a path that leaves the skins folder must
    // all fail without emitting any signal.
    QVERIFY(!model.setCurrentSkin(QStringLiteral("nope")));
    QVERIFY(!model.setCurrentSkin(QStringLiteral("broken")));
    QVERIFY(!model.setCurrentSkin(QStringLiteral("../skins/native")));
    QVERIFY(order.isEmpty());
    QCOMPARE(model.currentSkin(), dark);

    // A stored skin that disappeared is no skin: the native one serves.
    WfPref::instance()->setValue(QStringLiteral("Wf_Skin"), QStringLiteral("gone"));
    // The stored name has no folder, so skinDir() falls back to native.
    QCOMPARE(WfPref::instance()->skinDir(), m_app.filePath(QStringLiteral("skins/native")));
    QVERIFY(model.setCurrentSkin(QStringLiteral("native")));
}

void TestWfSkinLang::fontSizeLevels()
{
    WfSkinItemModel model;
    WfSkin* native = model.skin(QStringLiteral("native"));
    // The native skin has four levels. Its current level must give 9pt and 12px, and a level past
    // the end gives an empty list.
    QCOMPARE(native->fontSizeLevelCount(), 4);
    QCOMPARE(native->fontSizeSubLevel(native->fontSizeLevel()), (QStringList{"9pt", "12px"}));
    QVERIFY(native->fontSizeSubLevel(7).isEmpty());

    QVERIFY(model.setCurrentSkin(QStringLiteral("dark")));
    QSignalSpy fontChanged(&model, &WfSkinItemModel::fontChanged);
    model.setFontSizeLevel(9); // beyond the last level
    QCOMPARE(fontChanged.count(), 1);
    // Dark has two levels, so 9 is clamped to the last one (1). The application font then takes
    // its 14 from fontSize1.
    QCOMPARE(model.fontSizeLevel(), 1);
    QCOMPARE(QApplication::font().pointSize(), 14);
    QCOMPARE(model.currentSkin()->fontSizeSubLevel(model.fontSizeLevel()), (QStringList{"14pt", "18px"}));
    model.setFontFamily(QStringLiteral("DejaVu Serif"));
    QCOMPARE(model.currentSkin()->currentFontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Serif"));
    model.setFontSizeLevel(0);
    // Level 0 uses fontSize0, so the point size becomes 10.
    QCOMPARE(QApplication::font().pointSize(), 10);
    QVERIFY(model.setCurrentSkin(QStringLiteral("native")));
}

void TestWfSkinLang::switchingLanguageTranslatesAndNotifies()
{
    WfLangItemModel model;
    // Row 1 must display the language's own name rather than its code.
    QCOMPARE(model.languages(), (QStringList{"en", "de"}));
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("Deutsch"));
    QCOMPARE(model.currentLangName(), QStringLiteral("en"));

    Probe probe;
    // The inner Probe sits under a plain QWidget, so the event must reach widgets two levels down.
    QWidget* child = new QWidget(&probe);
    Probe* inner = new Probe;
    inner->setParent(child);
    QSignalSpy changed(&model, &WfLangItemModel::languageChanged);
    QVERIFY(model.setCurrentLanguage(QStringLiteral("de")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.currentLangName(), QStringLiteral("de"));
    // Both the application's own strings and Qt's strings must be translated.
    QCOMPARE(QCoreApplication::translate("WfPowerState", "Do It Now"), QStringLiteral("Jetzt ausführen"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // Polled, because the widgets may receive the event through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(probe.languageChanges > 0 && inner->languageChanges > 0, 5000);
    QCOMPARE(WfPref::instance()->value(QStringLiteral("Wf_Language")).toString(), QStringLiteral("de"));

    // An unknown language must fail and keep de current.
    QVERIFY(!model.setCurrentLanguage(QStringLiteral("xx")));
    QCOMPARE(model.currentLangName(), QStringLiteral("de"));

    // A second list (a later start) installs the stored language.
    QVERIFY(model.setCurrentLanguage(QStringLiteral("en")));
    QCOMPARE(QCoreApplication::translate("WfPowerState", "Do It Now"), QStringLiteral("Do It Now"));
    // Storing de directly stands for a language chosen in an earlier session; installTranslators()
    // on a new model must read it back.
    WfPref::instance()->setValue(QStringLiteral("Wf_Language"), QStringLiteral("de"));
    WfLangItemModel later;
    later.installTranslators();
    QCOMPARE(later.currentLangName(), QStringLiteral("de"));
    QCOMPARE(QCoreApplication::translate("WfMainWindow", "E&xit"), QStringLiteral("&Beenden"));
}

QTEST_MAIN(TestWfSkinLang)
#include "tst_wfskinlang.moc"
