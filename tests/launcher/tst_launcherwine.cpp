// Sorvik.dll under Wine: registration by regsvr32 and per user by DllInstall,
// every key and value read back with the registry tool, removal, and a client
// that creates the object by its ProgIDs and calls run early- and late-bound,
// starting a recorder program that writes down exactly how it was started.
//
// The test functions run in order on one Wine prefix: the launch cases need the
// machine registration made before them.

#include "winesession.h"

#include <QtTest>

#include <memory>

namespace {

// Runs the in-process server through registration, calls and removal inside one Wine session. It
// does this with the external client, regsvr32 and the registry reader of WineSession. Expected
// registry contents are built as trees of relative key paths, and verifyRegistered and verifyGone
// check them under either the machine or the user classes root. The slots share m_wine, the
// Windows path of the DLL and a records folder that the recorder writes into. QtTest runs the
// slots in declaration order, and later slots depend on what earlier ones left behind: launch
// needs the machine registration, and perUserInstall needs the machine hive already cleared.
const QString AppId = QStringLiteral("{7AABB330-C634-497A-AC05-F95858197A98}");
const QString ClassId = QStringLiteral("{A081ACE7-42BE-4AC9-AEA2-E319EA79F73A}");
const QString LibId = QStringLiteral("{7CB83CCB-BBF8-4DB3-ADED-FAA01F0B72CD}");
const QString InterfaceId = QStringLiteral("{E656E063-D3DC-4372-A480-79CE8425D698}");
// These roots are joined with a backslash to the relative keys from serverKeys and typeLibKeys, so
// one expectation serves both hives.
const QString MachineClasses = QStringLiteral("HKLM\\Software\\Classes");
const QString UserClasses = QStringLiteral("HKCU\\Software\\Classes");

// These are the Windows forms of the folders initTestCase creates under drive C; launch stores
// them as the default value of UserKey or MachineKey.
const QString UserFolder = QStringLiteral("C:\\Program Files\\Rivertone Tavrio");
const QString MachineFolder = QStringLiteral("C:\\Program Files\\Rivertone Tavrio Machine");
const QString UserKey = QStringLiteral("HKCU\\Software\\Rivertone\\Tavrio\\InstallPath");
const QString MachineKey = QStringLiteral("HKLM\\Software\\Rivertone\\Tavrio\\InstallPath");

using Tree = WineSession::Tree;

// The keys the server's own registration writes, each with its whole subtree.
QMap<QString, Tree> serverKeys(const QString& dll)
{
    // Each map key is a subkey path relative to the entry's key, with QString() meaning the key
    // itself. Each value maps a value name (empty for the default value) to its data.
    // "Programmable" maps to nothing, so that key must exist with no values, because
    // verifyRegistered compares these trees exactly.
    return {
        {QStringLiteral("AppID\\") + AppId, {{QString(), {{QString(), QStringLiteral("Sorvik")}}}}},
        {QStringLiteral("AppID\\Sorvik.DLL"), {{QString(), {{QStringLiteral("AppID"), AppId}}}}},
        {QStringLiteral("Sorvik.StartProcess.1"),
         {{QString(), {{QString(), QStringLiteral("StartProcess Class")}}},
          {QStringLiteral("CLSID"), {{QString(), ClassId}}}}},
        {QStringLiteral("Sorvik.StartProcess"),
         {{QString(), {{QString(), QStringLiteral("StartProcess Class")}}},
          {QStringLiteral("CLSID"), {{QString(), ClassId}}},
          {QStringLiteral("CurVer"), {{QString(), QStringLiteral("Sorvik.StartProcess.1")}}}}},
        {QStringLiteral("CLSID\\") + ClassId,
         {{QString(), {{QString(), QStringLiteral("StartProcess Class")}}},
          {QStringLiteral("ProgID"), {{QString(), QStringLiteral("Sorvik.StartProcess.1")}}},
          {QStringLiteral("VersionIndependentProgID"), {{QString(), QStringLiteral("Sorvik.StartProcess")}}},
          {QStringLiteral("Programmable"), {}},
          {QStringLiteral("InprocServer32"), {{QString(), dll}, {QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")}}},
          {QStringLiteral("TypeLib"), {{QString(), LibId}}}}},
    };
}

// What the system's type library registration must hold for late binding
// (it writes more, such as flags and the help folder).
QMap<QString, Tree> typeLibKeys(const QString& dll)
{
    // verifyRegistered checks these trees as a subset, so the other keys and values the system
    // writes do not fail the comparison.
    return {
        {QStringLiteral("TypeLib\\") + LibId,
         {{QStringLiteral("1.0"), {{QString(), QStringLiteral("Sorvik 1.0 Type Library")}}},
          {QStringLiteral("1.0\\409\\win64"), {{QString(), dll}}}}},
        {QStringLiteral("Interface\\") + InterfaceId,
         {{QString(), {{QString(), QStringLiteral("IStartProcess")}}},
          {QStringLiteral("ProxyStubClsid32"), {{QString(), QStringLiteral("{00020424-0000-0000-C000-000000000046}")}}},
          {QStringLiteral("TypeLib"), {{QString(), LibId}, {QStringLiteral("Version"), QStringLiteral("1.0")}}}}},
    };
}

} // namespace

// QtTest calls initTestCase first and cleanupTestCase last. Each _data slot supplies the rows for
// the slot after it. The remaining slots run in the order they are declared here, and that order
// carries the registry state from one slot to the next.
class TestLauncherWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void serverObject();
    void resources();
    void machineRegistration();
    void launch_data();
    void launch();
    void machineUnregistration();
    void perUserInstall_data();
    void perUserInstall();

private:
    WineSession::Result client(const QStringList& arguments) const;
    WineSession::Result regsvr32(const QStringList& switches) const;
    void verifyRegistered(const QString& classes, const QString& dll);
    void verifyGone(const QString& classes);
    QStringList records() const;

    // Stays null when initTestCase stops on a missing file before creating it, which is why
    // cleanupTestCase checks it.
    std::unique_ptr<WineSession> m_wine;
    QString m_dll;       // Windows path
    QString m_client;    // Unix path
    QString m_records;   // Unix folder the recorder writes to
};

void TestLauncherWine::initTestCase()
{
    // An unset variable gives an empty path, which QFileInfo does not report as a file, so the
    // check below fails and prints the offending path.
    const QString dll = qEnvironmentVariable("SORVIK_DLL");
    m_client = qEnvironmentVariable("SORVIK_CLIENT");
    const QString recorder = qEnvironmentVariable("SORVIK_RECORDER");
    for (const QString& file : {dll, m_client, recorder})
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    // The Windows form is what regsvr32 receives and what the InprocServer32 default value must
    // equal.
    m_dll = WineSession::windowsPath(dll);

    m_wine = std::make_unique<WineSession>(qEnvironmentVariable("SORVIK_WINE"),
                                           qEnvironmentVariable("SORVIK_WINESERVER"));
    QString error;
    // If the session does not start, the message it filled in is printed and no test function
    // runs.
    QVERIFY2(m_wine->start(&error), qPrintable(error));

    // Two installations of the "program" (the recorder under the names run may
    // start), and a decoy where an unquoted command line would find a program
    // first: "C:\Program.exe" for "C:\Program Files\...".
    const QString c = m_wine->driveC();
    // Each folder gets the recorder under both names: the default program name, and the
    // "tavrio.exe" that one launch row passes as the program argument.
    for (const QString& folder : {QStringLiteral("/Program Files/Rivertone Tavrio"),
                                  QStringLiteral("/Program Files/Rivertone Tavrio Machine")}) {
        QVERIFY(QDir().mkpath(c + folder));
        QVERIFY(QFile::copy(recorder, c + folder + QStringLiteral("/Rivertone Tavrio.exe")));
        QVERIFY(QFile::copy(recorder, c + folder + QStringLiteral("/tavrio.exe")));
    }
    QVERIFY(QFile::copy(recorder, c + QStringLiteral("/Program.exe")));
    // The recorder reaches this folder through the Windows path that client hands over in
    // SORVIK_TEST_RECORD_DIR.
    m_records = m_wine->rootFolder() + QStringLiteral("/records");
    QVERIFY(QDir().mkpath(m_records));
}

void TestLauncherWine::cleanupTestCase()
{
    if (m_wine)
        m_wine->stop();
}

WineSession::Result TestLauncherWine::client(const QStringList& arguments) const
{
    // The record folder is given in Windows form because the client and the programs started
    // through the object run under Wine.
    QProcessEnvironment env;
    env.insert(QStringLiteral("SORVIK_TEST_RECORD_DIR"), WineSession::windowsPath(m_records));
    // The first argument picks the client's mode (server, resources, typelib or call), and the
    // rest belong to that mode.
    return m_wine->run(QStringList{m_client} + arguments, env);
}

WineSession::Result TestLauncherWine::regsvr32(const QStringList& switches) const
{
    // Always silent: regsvr32 reports through a message box otherwise.
    return m_wine->run(QStringList{QStringLiteral("regsvr32"), QStringLiteral("/s")} + switches + QStringList{m_dll});
}

QStringList TestLauncherWine::records() const
{
    // Only file names come back; callers prefix m_records. Each started program leaves one
    // started-*.txt, which is why launch clears them per row.
    return QDir(m_records).entryList({QStringLiteral("started-*.txt")}, QDir::Files);
}

void TestLauncherWine::verifyRegistered(const QString& classes, const QString& dll)
{
    const QMap<QString, Tree> own = serverKeys(dll);
    for (auto it = own.begin(); it != own.end(); ++it) {
        // query gives no value when the key is absent, and the message then names the missing
        // relative key.
        const std::optional<Tree> tree = m_wine->query(classes + QLatin1Char('\\') + it.key());
        QVERIFY2(tree, qPrintable(it.key()));
        // The whole subtree must match, so an extra value or subkey written by the server fails
        // here.
        QCOMPARE(*tree, it.value());
    }
    const QMap<QString, Tree> typeLib = typeLibKeys(dll);
    for (auto it = typeLib.begin(); it != typeLib.end(); ++it) {
        const std::optional<Tree> tree = m_wine->query(classes + QLatin1Char('\\') + it.key());
        QVERIFY2(tree, qPrintable(it.key()));
        const Tree& wanted = it.value();
        // Each wanted subkey must exist and each listed value must be equal. A missing value reads
        // as an empty string and fails the comparison; unlisted subkeys and values are ignored.
        for (auto key = wanted.begin(); key != wanted.end(); ++key) {
            QVERIFY2(tree->contains(key.key()), qPrintable(it.key() + QLatin1Char('\\') + key.key()));
            for (auto value = key.value().begin(); value != key.value().end(); ++value)
                QCOMPARE(tree->value(key.key()).value(value.key()), value.value());
        }
    }
}

void TestLauncherWine::verifyGone(const QString& classes)
{
    // The key paths do not depend on the DLL path, so m_dll only satisfies the builders. Every
    // server and type library key must be absent under the given root.
    const QStringList keys = serverKeys(m_dll).keys() + typeLibKeys(m_dll).keys();
    for (const QString& key : keys)
        QVERIFY2(!m_wine->query(classes + QLatin1Char('\\') + key), qPrintable(classes + QLatin1Char('\\') + key));
}

void TestLauncherWine::serverObject()
{
    // The exports, the class factory and the object, loaded straight from the
    // file without any registration.
    const WineSession::Result result = client({QStringLiteral("server"), m_dll});
    // On failure, both output streams of the client are printed.
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output + result.errors));
    // The server mode loads the DLL directly, so this slot can run before any registration.
    // Reading the expected values, the unload lines show 0x00000001 while a factory, lock, object
    // or aggregate is held, and 0x00000000 once each is released.
    const QStringList expected{
        QStringLiteral("exports=5"),
        QStringLiteral("unload.fresh=0x00000000"),
        QStringLiteral("classobject.other=0x80040111"), // CLASS_E_CLASSNOTAVAILABLE
        QStringLiteral("classobject.other.out=null"),
        QStringLiteral("classobject=0x00000000"),
        QStringLiteral("unload.factoryheld=0x00000001"),
        QStringLiteral("lockserver.on=0x00000000"),
        QStringLiteral("unload.locked=0x00000001"),
        QStringLiteral("lockserver.off=0x00000000"),
        QStringLiteral("unload.unlocked=0x00000000"),
        QStringLiteral("create.plain=0x00000000"),
        QStringLiteral("unload.objectalive=0x00000001"),
        QStringLiteral("qi.IUnknown=0x00000000"),
        QStringLiteral("qi.IDispatch=0x00000000"),
        QStringLiteral("qi.IStartProcess=0x00000000"),
        QStringLiteral("qi.IObjectSafety=0x80004002"), // never marked safe for scripting
        QStringLiteral("qi.IPersist=0x80004002"),
        QStringLiteral("qi.IProvideClassInfo=0x80004002"),
        QStringLiteral("qi.IClassFactory=0x80004002"),
        QStringLiteral("qi.IMarshal=0x80004002"),
        QStringLiteral("identity=same"),
        QStringLiteral("typeinfocount=1"),
        QStringLiteral("release.last=0"),
        QStringLiteral("unload.released=0x00000000"),
        QStringLiteral("aggregate.notunknown=0x80040110"), // CLASS_E_NOAGGREGATION
        QStringLiteral("aggregate.create=0x00000000"),
        QStringLiteral("aggregate.qi=0x00000000"),
        QStringLiteral("aggregate.outerrefs=2"),
        QStringLiteral("aggregate.identity=outer"),
        QStringLiteral("aggregate.delegatedqueries=1"),
        QStringLiteral("aggregate.outerrefsafter=1"),
        QStringLiteral("unload.aggregatealive=0x00000001"),
        QStringLiteral("aggregate.innerrelease=0"),
        QStringLiteral("unload.end=0x00000000"),
    };
    // The whole list is compared in order, so any extra, missing or reordered line fails.
    QCOMPARE(result.lines(), expected);
}

void TestLauncherWine::resources()
{
    const WineSession::Result result = client({QStringLiteral("resources"), m_dll});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output + result.errors));
    // Version numbers, string 100 and the embedded type library are read from the file alone,
    // without registration.
    QCOMPARE(result.lines(), (QStringList{QStringLiteral("version.file=1.0.0.1"),
                                          QStringLiteral("version.product=1.0.0.1"),
                                          QStringLiteral("string.100=Sorvik"),
                                          QStringLiteral("typelib.resource=present")}));
}

void TestLauncherWine::machineRegistration()
{
    // With no switches, regsvr32 registers through the server's own export. The expectations
    // require everything under the machine classes and nothing under the user's.
    const WineSession::Result result = regsvr32({});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
    verifyRegistered(MachineClasses, m_dll);
    verifyGone(UserClasses);

    // The typelib mode loads the library through its registration, so it depends on the regsvr32
    // call just made.
    const WineSession::Result typeLib = client({QStringLiteral("typelib")});
    QVERIFY2(typeLib.finished && typeLib.exitCode == 0, qPrintable(typeLib.output + typeLib.errors));
    QCOMPARE(typeLib.lines(), (QStringList{
        QStringLiteral("load=0x00000000"),
        QStringLiteral("lib=") + LibId + QStringLiteral(" 1.0 lcid 1033"),
        QStringLiteral("lib.doc=SorvikLib|Sorvik 1.0 Type Library"),
        QStringLiteral("lib.count=2"),
        QStringLiteral("iface.kind=4 flags dual,nonextensible,dispatchable functions 8"),
        QStringLiteral("iface.doc=IStartProcess|IStartProcess Interface"),
        QStringLiteral("iface.dispatch.func=1 run,company,product,params,program vt,8in,8in,8in,8in returns 24 offset 56 doc run|method test"),
        QStringLiteral("iface.vtable.kind=3 flags dual,nonextensible,oleautomation,dispatchable functions 1 vtbl 64"),
        QStringLiteral("iface.vtable.func=1 run,company,product,params,program vt,8in,8in,8in,8in returns 25 offset 56 doc run|method test"),
        QStringLiteral("iface.base=IDispatch| from {00020430-0000-0000-C000-000000000046}"),
        QStringLiteral("class.kind=5 flags cancreate interfaces 1"),
        QStringLiteral("class.doc=StartProcess|StartProcess Class"),
        QStringLiteral("class.interface=IStartProcess|IStartProcess Interface default"),
    }));
}

// Each row sets the install-path keys, calls run through the client, and states the lines the
// client prints and what the recorder must record.
void TestLauncherWine::launch_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("binding"); // early, name or dispid
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("params"); // "(null)": a null string
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("userFolder"); // empty: no key
    QTest::addColumn<QString>("machineFolder");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message"); // "caption|text", or empty
    QTest::addColumn<QString>("startedProgram"); // empty: nothing may start
    QTest::addColumn<QString>("startedCommandLine");

    const QString ok = QStringLiteral("0x00000000");
    const QString page = QStringLiteral("http://127.0.0.1:8080/watch?v=x1");
    const QString userProgram = UserFolder + QStringLiteral("\\Rivertone Tavrio.exe");
    const QString machineProgram = MachineFolder + QStringLiteral("\\Rivertone Tavrio.exe");
    // A started command line is the quoted program path, one blank, then params; for example a
    // path C:\a b\x.exe with params p gives "C:\a b\x.exe" p.
    const auto quoted = [](const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); };

    // With both keys set, the user folder is the one the program starts from.
    QTest::newRow("user install, early-bound, version-independent ProgID")
        << QStringLiteral("Sorvik.StartProcess") << QStringLiteral("early") << QStringLiteral("Rivertone")
        << QStringLiteral("Tavrio") << page << QString() << UserFolder << MachineFolder << ok << QString()
        << userProgram << quoted(userProgram) + QLatin1Char(' ') + page;
    QTest::newRow("machine install only, late-bound by name, versioned ProgID")
        << QStringLiteral("Sorvik.StartProcess.1") << QStringLiteral("name") << QStringLiteral("Rivertone")
        << QStringLiteral("Tavrio") << page << QString() << QString() << MachineFolder << ok << QString()
        << machineProgram << quoted(machineProgram) + QLatin1Char(' ') + page;
    // A null params string leaves only the quoted path, with no trailing blank, unlike the empty
    // string in the next row.
    QTest::newRow("late-bound by dispatch id 1, named program, null params")
        << QStringLiteral("Sorvik.StartProcess") << QStringLiteral("dispid") << QStringLiteral("Rivertone")
        << QStringLiteral("Tavrio") << QStringLiteral("(null)") << QStringLiteral("tavrio.exe") << UserFolder
        << QString() << ok << QString() << UserFolder + QStringLiteral("\\tavrio.exe")
        << quoted(UserFolder + QStringLiteral("\\tavrio.exe"));
    QTest::newRow("empty params leave a trailing blank")
        << QStringLiteral("Sorvik.StartProcess") << QStringLiteral("early") << QStringLiteral("Rivertone")
        << QStringLiteral("Tavrio") << QString() << QString() << UserFolder << QString() << ok << QString()
        << userProgram << quoted(userProgram) + QLatin1Char(' ');
    // The message is split as caption|text; the result is still 0x00000000 even though nothing
    // starts.
    QTest::newRow("installed nowhere: message with the key path")
        << QStringLiteral("Sorvik.StartProcess") << QStringLiteral("early") << QStringLiteral("Rivertone")
        << QStringLiteral("Tavrio") << page << QString() << QString() << QString() << ok
        << QStringLiteral("fail to find program:|Software\\Rivertone\\Tavrio\\InstallPath") << QString() << QString();
    // The message text is the full command line that failed to start, built from the user folder.
    QTest::newRow("failed start: message, machine install not tried")
        << QStringLiteral("Sorvik.StartProcess") << QStringLiteral("dispid") << QStringLiteral("Rivertone")
        << QStringLiteral("Tavrio") << page << QStringLiteral("missing.exe") << UserFolder << MachineFolder << ok
        << QStringLiteral("fail to run program:|") + quoted(UserFolder + QStringLiteral("\\missing.exe"))
               + QLatin1Char(' ') + page
        << QString() << QString();
    QTest::newRow("empty company: S_FALSE, nothing shown")
        << QStringLiteral("Sorvik.StartProcess") << QStringLiteral("early") << QString() << QStringLiteral("Tavrio")
        << page << QString() << UserFolder << MachineFolder << QStringLiteral("0x00000001") << QString()
        << QString() << QString();
}

void TestLauncherWine::launch()
{
    QFETCH(QString, progId);
    QFETCH(QString, binding);
    QFETCH(QString, company);
    QFETCH(QString, product);
    QFETCH(QString, params);
    QFETCH(QString, program);
    QFETCH(QString, userFolder);
    QFETCH(QString, machineFolder);
    QFETCH(QString, result);
    QFETCH(QString, message);
    QFETCH(QString, startedProgram);
    QFETCH(QString, startedCommandLine);

    // Both keys are reset on every row, so one row's folder can never decide another row.
    QVERIFY(m_wine->deleteKey(UserKey));
    QVERIFY(m_wine->deleteKey(MachineKey));
    if (!userFolder.isEmpty())
        QVERIFY(m_wine->setDefaultValue(UserKey, userFolder));
    if (!machineFolder.isEmpty())
        QVERIFY(m_wine->setDefaultValue(MachineKey, machineFolder));
    // Records left by earlier rows are removed, so the single record awaited below belongs to this
    // row.
    for (const QString& file : records())
        QVERIFY(QFile::remove(m_records + QLatin1Char('/') + file));

    const WineSession::Result call =
        client({QStringLiteral("call"), progId, binding, company, product, params, program});
    QVERIFY2(call.finished && call.exitCode == 0, qPrintable(call.output + call.errors));

    QStringList expected;
    // Binding by name first prints the dispatch id the client looked up, which must be 1.
    if (binding == QLatin1String("name"))
        expected << QStringLiteral("dispid=1");
    if (!message.isEmpty())
        expected << QStringLiteral("message=") + message;
    expected << QStringLiteral("result=") + result;
    QCOMPARE(call.lines(), expected);

    // With no program expected, the records folder must be empty after the call returns.
    if (startedProgram.isEmpty()) {
        QCOMPARE(records(), QStringList());
        return;
    }
    // run does not wait for the program; its record appears once it has run.
    QTRY_COMPARE_WITH_TIMEOUT(records().size(), 1, 60000);
    QFile record(m_records + QLatin1Char('/') + records().first());
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), startedProgram);
    QCOMPARE(lines.value(1), startedCommandLine);
}

void TestLauncherWine::machineUnregistration()
{
    // /u makes regsvr32 call the server's unregistration export instead of registration.
    const WineSession::Result result = regsvr32({QStringLiteral("/u")});
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
    verifyGone(MachineClasses);
    // The shared parents stay.
    QVERIFY(m_wine->query(MachineClasses + QStringLiteral("\\AppID")));
    QVERIFY(m_wine->query(MachineClasses + QStringLiteral("\\CLSID")));

    // Removing again is not an error.
    const WineSession::Result again = regsvr32({QStringLiteral("/u")});
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.errors));

    // With no registration left, the client cannot resolve the ProgID. It exits with 1 and reports
    // error.progid= before calling anything.
    const WineSession::Result call = client({QStringLiteral("call"), QStringLiteral("Sorvik.StartProcess"),
                                             QStringLiteral("early"), QStringLiteral("Rivertone"),
                                             QStringLiteral("Tavrio"), QStringLiteral("x"), QString()});
    QCOMPARE(call.exitCode, 1);
    QVERIFY2(call.output.startsWith(QLatin1String("error.progid=")), qPrintable(call.output));
}

void TestLauncherWine::perUserInstall_data()
{
    // word is passed to DllInstall through /i:. perUser says whether the registration must land in
    // the user's classes or, for any other word, in the machine's.
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("perUser");

    QTest::newRow("user") << QStringLiteral("user") << true;
    QTest::newRow("USER") << QStringLiteral("USER") << true;
    // Only the exact word in any case counts; "users" falls back to the machine registration.
    QTest::newRow("users is no switch") << QStringLiteral("users") << false;
}

void TestLauncherWine::perUserInstall()
{
    QFETCH(QString, word);
    QFETCH(bool, perUser);
    // The other root must stay empty. For the user rows this relies on machineUnregistration
    // having cleared the machine classes.
    const QString chosen = perUser ? UserClasses : MachineClasses;
    const QString other = perUser ? MachineClasses : UserClasses;

    // DllInstall alone (/n: no DllRegisterServer call by regsvr32 itself).
    const WineSession::Result install = regsvr32({QStringLiteral("/n"), QStringLiteral("/i:") + word});
    QVERIFY2(install.finished && install.exitCode == 0, qPrintable(install.errors));
    verifyRegistered(chosen, m_dll);
    verifyGone(other);

    const WineSession::Result remove =
        regsvr32({QStringLiteral("/u"), QStringLiteral("/n"), QStringLiteral("/i:") + word});
    QVERIFY2(remove.finished && remove.exitCode == 0, qPrintable(remove.errors));
    // For the "users" row this removes the machine registration again, leaving the machine classes
    // as machineUnregistration did.
    verifyGone(chosen);
    if (!perUser)
        return;
    // Of the user's classes only empty parents are left: the never-removed
    // AppID and CLSID keys, and the parents the system's type library
    // registration made.
    const std::optional<Tree> userClasses = m_wine->query(UserClasses);
    QVERIFY(userClasses);
    // The tree's keys are relative paths of every subkey in the subtree, so these five entries
    // mean nothing deeper remains. They are lowercased because registry names compare without
    // case.
    QStringList keys = userClasses->keys();
    for (QString& key : keys)
        key = key.toLower();
    keys.sort();
    QCOMPARE(keys, (QStringList{QString(), QStringLiteral("appid"), QStringLiteral("clsid"),
                                QStringLiteral("interface"), QStringLiteral("typelib")}));
    // No key under the user's classes, including the root itself, may keep any value.
    for (const WineSession::Values& values : *userClasses)
        QVERIFY(values.isEmpty());
}

// QTEST_GUILESS_MAIN runs the test without creating a GUI application.
QTEST_GUILESS_MAIN(TestLauncherWine)
#include "tst_launcherwine.moc"
