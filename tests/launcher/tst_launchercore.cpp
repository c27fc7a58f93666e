// The launcher's portable core: the rules of run (registry order, command line,
// messages, result codes) and of registration (keys, removal rules, per-user
// switch, rollback), with an in-memory registry and a recording notifier.

#include "memoryregistrationtarget.h"
#include "memoryregistry.h"
#include "programlauncher.h"
#include "registrarscript.h"
#include "serverregistration.h"
#include "sorvikids.h"

#include <QtTest>

using Sorvik::ProgramLauncher;
using Sorvik::ServerRegistration;
using Values = MemoryRegistry::Values;
using Tree = QMap<QString, Values>;

// Registers Tree with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(Tree)

namespace {

// The failure used both for a chosen failing write and for a failing type library; install must
// return it unchanged.
constexpr Sorvik::HResult AccessDenied = static_cast<Sorvik::HResult>(0x80070005U);

// Takes the length explicitly, so characters after an embedded zero are kept.
QString qs(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<int>(text.size()));
}

// The server's ids as QStrings, used to build the expected key paths and values.
const QString clsid = QString::fromUtf16(Sorvik::ClassId);
const QString appid = QString::fromUtf16(Sorvik::AppId);
const QString libid = QString::fromUtf16(Sorvik::LibId);

// Every key registration writes, with its values, for a DLL at modulePath.
Tree expectedRegistration(const QString& modulePath)
{
    // Keys appear in the spelling of their first creation, as MemoryRegistry::keys reports them.
    // AppID, CLSID and TypeLib carry no values because they exist only as parents. The module path
    // is written twice: as InprocServer32's unnamed value and under the type library key.
    const QString clsidKey = QStringLiteral("CLSID\\") + clsid;
    return Tree{
        {QStringLiteral("AppID"), {}},
        {QStringLiteral("AppID\\") + appid, {{QString(), QStringLiteral("Sorvik")}}},
        {QStringLiteral("AppID\\Sorvik.DLL"), {{QStringLiteral("AppID"), appid}}},
        {QStringLiteral("Sorvik.StartProcess.1"), {{QString(), QStringLiteral("StartProcess Class")}}},
        {QStringLiteral("Sorvik.StartProcess.1\\CLSID"), {{QString(), clsid}}},
        {QStringLiteral("Sorvik.StartProcess"), {{QString(), QStringLiteral("StartProcess Class")}}},
        {QStringLiteral("Sorvik.StartProcess\\CLSID"), {{QString(), clsid}}},
        {QStringLiteral("Sorvik.StartProcess\\CurVer"), {{QString(), QStringLiteral("Sorvik.StartProcess.1")}}},
        {QStringLiteral("CLSID"), {}},
        {clsidKey, {{QString(), QStringLiteral("StartProcess Class")}}},
        {clsidKey + QStringLiteral("\\ProgID"), {{QString(), QStringLiteral("Sorvik.StartProcess.1")}}},
        {clsidKey + QStringLiteral("\\VersionIndependentProgID"), {{QString(), QStringLiteral("Sorvik.StartProcess")}}},
        {clsidKey + QStringLiteral("\\Programmable"), {}},
        {clsidKey + QStringLiteral("\\InprocServer32"),
         {{QString(), modulePath}, {QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")}}},
        {clsidKey + QStringLiteral("\\TypeLib"), {{QString(), libid}}},
        {QStringLiteral("TypeLib"), {}},
        {MemoryRegistrationTarget::typeLibKey(), {{QString(), modulePath}}},
    };
}

// Keys of other servers that live under the shared parents.
void addForeignKeys(MemoryRegistry& registry)
{
    // Seeded with add, which does not go through the write counter.
    registry.add(QStringLiteral("CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32"),
                 {{QString(), QStringLiteral("C:\\other.dll")}});
    registry.add(QStringLiteral("AppID\\{66666666-7777-8888-9999-000000000000}"), {{QString(), QStringLiteral("Other")}});
}

Tree foreignKeys()
{
    // Built by add in a fresh registry, so the tree also holds the parents add makes: CLSID,
    // CLSID\{1111…}, AppID and so on.
    MemoryRegistry registry;
    addForeignKeys(registry);
    return registry.keys();
}

// What stays after unregistration: the shared parents and other servers' keys.
Tree keptKeys()
{
    // The foreign keys already bring AppID and CLSID. TypeLib is the one parent that registration
    // adds and unregistration leaves in place.
    Tree tree = foreignKeys();
    tree.insert(QStringLiteral("TypeLib"), {});
    return tree;
}

Tree withoutEmptyParents(Tree tree)
{
    // Drops a parent only when it holds no values. Its subkeys are separate entries and are not
    // looked at, so an empty AppID or CLSID is dropped from both sides of the comparison alike.
    for (const char* parent : {"AppID", "CLSID", "TypeLib"}) {
        const QString key = QString::fromLatin1(parent);
        if (tree.contains(key) && tree.value(key).isEmpty())
            tree.remove(key);
    }
    return tree;
}

} // namespace

class TestLauncherCore : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void perUserSwitch_data();
    void perUserSwitch();
    void registration_data();
    void registration();
    void forcedKeysAreRewritten();
    void failedInstallIsRolledBack_data();
    void failedInstallIsRolledBack();
};

void TestLauncherCore::run_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QVariant>("params"); // invalid: a null string
    QTest::addColumn<QString>("program");
    QTest::addColumn<QVariantMap>("registry"); // "HKCU\<key path>" or "HKLM\<key path>" -> unnamed value
    QTest::addColumn<bool>("startFails");
    // The HResult as an int; the row names call 1 S_FALSE and 0 S_OK.
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("started");
    // Messages shown, each as caption|text.
    QTest::addColumn<QStringList>("messages");

    const QString key = QStringLiteral("Software\\Co\\App\\InstallPath");
    const QString user = QStringLiteral("HKCU\\") + key;
    const QString machine = QStringLiteral("HKLM\\") + key;
    const QVariantMap both{{user, QStringLiteral("C:\\Inst")}, {machine, QStringLiteral("D:\\Machine")}};
    const QVariant none;
    const QString url = QStringLiteral("http://127.0.0.1:8080/watch?v=a1");
    // "C:\" is three characters, so folder1023 has 3 + 1020 = 1023 characters and folder1024 one
    // more. The first is used; the second counts as unreadable, and the machine value is read
    // instead.
    const QString folder1023 = QStringLiteral("C:\\") + QString(1020, QLatin1Char('x'));
    const QString folder1024 = folder1023 + QLatin1Char('y');

    // Company and product are both needed; without either, run returns 1 before any registry read.
    QTest::newRow("empty company: S_FALSE, nothing read or shown")
        << QString() << QStringLiteral("App") << QVariant(url) << QString() << both << false << 1
        << QStringList() << QStringList() << QStringList();
    QTest::newRow("empty product: S_FALSE, nothing read or shown")
        << QStringLiteral("Co") << QString() << QVariant(url) << QString() << both << false << 1
        << QStringList() << QStringList() << QStringList();
    // With no program given, the name is "<company> <product>.exe". The command line is the quoted
    // folder, "\" and program, followed by a blank and the arguments. A value found under HKCU
    // ends the search.
    QTest::newRow("user folder, default program name, HKLM never read")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(QStringLiteral("-x")) << QString() << both
        << false << 0 << QStringList{user} << QStringList{QStringLiteral("\"C:\\Inst\\Co App.exe\" -x")}
        << QStringList();
    QTest::newRow("explicit program, page address as argument")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(url) << QStringLiteral("tavrio.exe") << both
        << false << 0 << QStringList{user} << QStringList{QStringLiteral("\"C:\\Inst\\tavrio.exe\" ") + url}
        << QStringList();
    // This row and the next differ only in null against empty arguments: null adds nothing, while
    // an empty string still adds the blank.
    QTest::newRow("null params: no trailing blank")
        << QStringLiteral("Co") << QStringLiteral("App") << none << QString() << both << false << 0
        << QStringList{user} << QStringList{QStringLiteral("\"C:\\Inst\\Co App.exe\"")} << QStringList();
    QTest::newRow("empty params: trailing blank")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(QString()) << QString() << both << false << 0
        << QStringList{user} << QStringList{QStringLiteral("\"C:\\Inst\\Co App.exe\" ")} << QStringList();
    // Only the program path is quoted; the argument text is appended as given, double blank and
    // quotes included.
    QTest::newRow("blanks: folder quoted, argument text unchanged")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(QStringLiteral("a \"b c\"  d")) << QString()
        << QVariantMap{{user, QStringLiteral("C:\\Program Files\\Co App")}} << false << 0 << QStringList{user}
        << QStringList{QStringLiteral("\"C:\\Program Files\\Co App\\Co App.exe\" a \"b c\"  d")} << QStringList();
    QTest::newRow("empty user value falls through to the machine")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(url) << QString()
        << QVariantMap{{user, QString()}, {machine, QStringLiteral("D:\\Machine")}} << false << 0
        << QStringList{user, machine} << QStringList{QStringLiteral("\"D:\\Machine\\Co App.exe\" ") + url}
        << QStringList();
    QTest::newRow("missing user key falls through to the machine")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(url) << QString()
        << QVariantMap{{machine, QStringLiteral("D:\\Machine")}} << false << 0 << QStringList{user, machine}
        << QStringList{QStringLiteral("\"D:\\Machine\\Co App.exe\" ") + url} << QStringList();
    // Company and product are not escaped. "App\Beta" adds a level to the key path and a folder to
    // the default program name, giving "Big Co App\Beta.exe".
    QTest::newRow("words go into the key path unchanged")
        << QStringLiteral("Big Co") << QStringLiteral("App\\Beta") << QVariant(url) << QString()
        << QVariantMap{{QStringLiteral("HKLM\\Software\\Big Co\\App\\Beta\\InstallPath"), QStringLiteral("E:\\B")}}
        << false << 0
        << QStringList{QStringLiteral("HKCU\\Software\\Big Co\\App\\Beta\\InstallPath"),
                       QStringLiteral("HKLM\\Software\\Big Co\\App\\Beta\\InstallPath")}
        << QStringList{QStringLiteral("\"E:\\B\\Big Co App\\Beta.exe\" ") + url} << QStringList();
    // The value is cut at its first zero character, dropping "junk".
    QTest::newRow("value ends at its first zero")
        << QStringLiteral("Co") << QStringLiteral("App") << none << QString()
        << QVariantMap{{user, QStringLiteral("C:\\Inst") + QChar(0) + QStringLiteral("junk")}} << false << 0
        << QStringList{user} << QStringList{QStringLiteral("\"C:\\Inst\\Co App.exe\"")} << QStringList();
    QTest::newRow("1023-character folder is used")
        << QStringLiteral("Co") << QStringLiteral("App") << none << QString() << QVariantMap{{user, folder1023}}
        << false << 0 << QStringList{user}
        << QStringList{QLatin1Char('"') + folder1023 + QStringLiteral("\\Co App.exe\"")} << QStringList();
    QTest::newRow("longer folder is unreadable and falls through")
        << QStringLiteral("Co") << QStringLiteral("App") << none << QString()
        << QVariantMap{{user, folder1024}, {machine, QStringLiteral("D:\\Machine")}} << false << 0
        << QStringList{user, machine} << QStringList{QStringLiteral("\"D:\\Machine\\Co App.exe\"")} << QStringList();
    // A failed start gives one message with the command line and does not go on to HKLM; run still
    // returns 0.
    QTest::newRow("failed start: one message, machine folder not tried, S_OK")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(url) << QString() << both << true << 0
        << QStringList{user} << QStringList{QStringLiteral("\"C:\\Inst\\Co App.exe\" ") + url}
        << QStringList{QStringLiteral("fail to run program:|\"C:\\Inst\\Co App.exe\" ") + url};
    // With neither key present, both roots are read and nothing is started. The message names the
    // key path without a root.
    QTest::newRow("no folder anywhere: message with the key path, S_OK")
        << QStringLiteral("Co") << QStringLiteral("App") << QVariant(url) << QString()
        << QVariantMap{{QStringLiteral("HKCU\\Software\\Co\\Other\\InstallPath"), QStringLiteral("C:\\X")}} << false
        << 0 << QStringList{user, machine} << QStringList()
        << QStringList{QStringLiteral("fail to find program:|Software\\Co\\App\\InstallPath")};
}

void TestLauncherCore::run()
{
    QFETCH(QString, company);
    QFETCH(QString, product);
    QFETCH(QVariant, params);
    QFETCH(QString, program);
    QFETCH(QVariantMap, registry);
    QFETCH(bool, startFails);

    QStringList reads;
    QStringList started;
    QStringList messages;
    // The launcher gets three functions. A registry reader logs each read and returns no value for
    // a missing key, a starter logs the command line and reports success unless startFails, and a
    // notifier logs caption and text.
    const ProgramLauncher launcher(
        [&](ProgramLauncher::Root root, const std::u16string& keyPath) -> std::optional<std::u16string> {
            const QString name = (root == ProgramLauncher::Root::CurrentUser ? QStringLiteral("HKCU\\")
                                                                             : QStringLiteral("HKLM\\"))
                + qs(keyPath);
            reads << name;
            if (!registry.contains(name))
                return std::nullopt;
            return registry.value(name).toString().toStdU16String();
        },
        [&](const std::u16string& commandLine) {
            started << qs(commandLine);
            return !startFails;
        },
        [&](const std::u16string& caption, const std::u16string& text) {
            messages << qs(caption) + QLatin1Char('|') + qs(text);
        });

    // An invalid variant stands for absent arguments (nullopt); a valid one, even an empty string,
    // is passed as text.
    const std::optional<std::u16string> arguments =
        params.isValid() ? std::optional<std::u16string>(params.toString().toStdU16String()) : std::nullopt;
    const Sorvik::HResult result =
        launcher.run(company.toStdU16String(), product.toStdU16String(), arguments, program.toStdU16String());

    // QTEST compares with the column of the same name in the current row.
    QTEST(static_cast<int>(result), "result");
    QTEST(reads, "reads");
    QTEST(started, "started");
    QTEST(messages, "messages");
}

void TestLauncherCore::perUserSwitch_data()
{
    QTest::addColumn<QVariant>("commandLine"); // invalid: a null pointer
    QTest::addColumn<bool>("perUser");

    QTest::newRow("null") << QVariant() << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("user") << QVariant(QStringLiteral("user")) << true;
    QTest::newRow("USER") << QVariant(QStringLiteral("USER")) << true;
    QTest::newRow("uSeR") << QVariant(QStringLiteral("uSeR")) << true;
    // Only the word user counts, in any case; a longer word, a trailing blank or a shorter prefix
    // does not.
    QTest::newRow("users") << QVariant(QStringLiteral("users")) << false;
    QTest::newRow("user and blank") << QVariant(QStringLiteral("user ")) << false;
    QTest::newRow("use") << QVariant(QStringLiteral("use")) << false;
    QTest::newRow("xuser") << QVariant(QStringLiteral("xuser")) << false;
}

void TestLauncherCore::perUserSwitch()
{
    QFETCH(QVariant, commandLine);
    QFETCH(bool, perUser);
    const std::u16string text = commandLine.toString().toStdU16String();
    // text owns the characters, so pointer stays valid for the rest of the function; an invalid
    // variant gives nullptr instead.
    const char16_t* pointer = commandLine.isValid() ? text.c_str() : nullptr;

    QCOMPARE(ServerRegistration::isPerUserSwitch(pointer), perUser);

    // The switch decides where DllInstall writes, and stays for the module.
    MemoryRegistrationTarget target;
    ServerRegistration registration(target);
    const std::u16string module = u"C:\\Sorvik\\Sorvik.dll";
    // install(true, …) registers into the root the switch picks and leaves the other root empty.
    QCOMPARE(registration.install(true, pointer, module), Sorvik::ResultOk);
    MemoryRegistry& chosen = perUser ? target.user : target.machine;
    MemoryRegistry& other = perUser ? target.machine : target.user;
    QCOMPARE(chosen.keys(), expectedRegistration(QStringLiteral("C:\\Sorvik\\Sorvik.dll")));
    QVERIFY(other.keys().isEmpty());
    // The choice is kept. unregisterServer, given no switch, removes from the same root, leaving
    // only the three shared parents without values.
    QCOMPARE(registration.perUser(), perUser);
    QCOMPARE(registration.unregisterServer(), Sorvik::ResultOk);
    QCOMPARE(chosen.keys(), (Tree{{QStringLiteral("AppID"), {}}, {QStringLiteral("CLSID"), {}},
                                  {QStringLiteral("TypeLib"), {}}}));
}

void TestLauncherCore::registration_data()
{
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<QString>("modulePath");

    QTest::newRow("machine") << false << QStringLiteral("C:\\Program Files\\Tavrio\\Sorvik.dll");
    QTest::newRow("current user") << true << QStringLiteral("C:\\Users\\me\\Tavrio\\Sorvik.dll");
    // Replaced text is not scanned again.
    QTest::newRow("module path that looks like a parameter")
        << false << QStringLiteral("C:\\odd %APPID% 100%\\Sorvik.dll");
}

void TestLauncherCore::registration()
{
    QFETCH(bool, perUser);
    QFETCH(QString, modulePath);

    MemoryRegistrationTarget target;
    MemoryRegistry& root = perUser ? target.user : target.machine;
    // The foreign keys sit in the root being registered into, so the test sees that registration
    // adds to them and unregistration takes none of them away.
    addForeignKeys(root);
    ServerRegistration registration(target);
    QCOMPARE(registration.install(true, perUser ? u"user" : nullptr, modulePath.toStdU16String()),
             Sorvik::ResultOk);

    Tree expected = expectedRegistration(modulePath);
    const Tree foreign = foreignKeys();
    // AppID and CLSID are in both trees, and both copies are empty, so inserting the foreign
    // entries changes nothing for them.
    for (auto it = foreign.begin(); it != foreign.end(); ++it)
        expected.insert(it.key(), it.value());
    QCOMPARE(root.keys(), expected);

    // Unregistration takes away exactly what registration wrote, keeps the
    // shared parents and other servers' keys, and may be repeated.
    QCOMPARE(registration.install(false, perUser ? u"user" : nullptr, std::u16string()), Sorvik::ResultOk);
    QCOMPARE(root.keys(), keptKeys());
    // A second removal finds nothing of the server and still returns success.
    QCOMPARE(registration.unregisterServer(), Sorvik::ResultOk);
    QCOMPARE(root.keys(), keptKeys());
}

void TestLauncherCore::forcedKeysAreRewritten()
{
    // The class key is cleared before it is written: stale subkeys and values
    // of an earlier registration do not survive. Other keys are updated.
    MemoryRegistrationTarget target;
    const QString clsidKey = QStringLiteral("CLSID\\") + clsid;
    // LocalServer32 is not part of a registration, and Programmable gets no values. For the tree
    // to match, the first must be gone and the stale value of the second removed.
    target.machine.add(clsidKey + QStringLiteral("\\LocalServer32"), {{QString(), QStringLiteral("C:\\old.exe")}});
    target.machine.add(clsidKey + QStringLiteral("\\Programmable"), {{QStringLiteral("stale"), QStringLiteral("1")}});
    // An existing ProgID value is overwritten with the new name.
    target.machine.add(QStringLiteral("Sorvik.StartProcess"), {{QString(), QStringLiteral("Old Name")}});

    ServerRegistration registration(target);
    // registerServer alone writes to the machine root here.
    QCOMPARE(registration.registerServer(u"C:\\New\\Sorvik.dll"), Sorvik::ResultOk);
    QCOMPARE(target.machine.keys(), expectedRegistration(QStringLiteral("C:\\New\\Sorvik.dll")));
}

void TestLauncherCore::failedInstallIsRolledBack_data()
{
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<int>("failingWrite"); // -1: the type library's registration fails

    // Count the writes of one whole registration, then fail each in turn.
    MemoryRegistrationTarget counter;
    // A throwaway target with an empty machine root counts the writes of one registration.
    ServerRegistration(counter).registerServer(u"C:\\Sorvik.dll");
    const int writes = counter.machine.writes();
    QVERIFY(writes > 15);
    for (bool perUser : {false, true}) {
        // Row -1 fails only the type library, and rows 0 to writes-1 fail each write in turn, for
        // both roots. With 20 writes this would give 2 × 21 = 42 rows.
        for (int write = -1; write < writes; ++write)
            QTest::addRow("%s, write %d", perUser ? "user" : "machine", write) << perUser << write;
    }
}

void TestLauncherCore::failedInstallIsRolledBack()
{
    QFETCH(bool, perUser);
    QFETCH(int, failingWrite);

    MemoryRegistrationTarget target;
    MemoryRegistry& root = perUser ? target.user : target.machine;
    addForeignKeys(root);
    // With -1, failWrite below stays disarmed, so the type library's failure is the only one.
    if (failingWrite < 0)
        target.typeLibFailure = AccessDenied;

    // The one write fails; the clean-up after it works.
    root.failWrite(failingWrite, AccessDenied);

    // failWrite counts from the root's present write count, and seeding with add does not move it,
    // so index 0 is the registration's first write.
    ServerRegistration registration(target);
    // "USER" in upper case also selects the user root. install must return the failure it met, not
    // the result of its clean-up.
    QCOMPARE(registration.install(true, perUser ? u"USER" : nullptr, u"C:\\Sorvik.dll"), AccessDenied);

    // Nothing of the server is left; other servers' keys are untouched. The
    // shared parents may stay, empty.
    QCOMPARE(withoutEmptyParents(root.keys()), withoutEmptyParents(foreignKeys()));
    // The other root gets nothing at any point.
    QVERIFY((perUser ? target.machine : target.user).keys().isEmpty());
}

QTEST_GUILESS_MAIN(TestLauncherCore)
#include "tst_launchercore.moc"
