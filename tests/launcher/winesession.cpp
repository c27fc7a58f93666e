/*
 * Runs Wine programs in a private prefix inside the session's temporary root folder and reads or
 * edits its registry through Wine's reg tool. start builds the environment that every later call
 * shares, boots the prefix, selects the null graphics driver and restarts the wine server; stop,
 * which the destructor also calls, shuts the server down once. run and the registry helpers all go
 * through execute with that environment. query turns "reg query /s" output into a Tree of subkey
 * paths, relative to the queried key, each mapped to its values.
 */
#include "winesession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// reg prints full root names, so short roots are expanded for prefix matching: "hkcu\Software\X"
// gives "HKEY_CURRENT_USER\Software\X". An unknown root is kept as given, and the rest keeps its
// leading backslash.
QString longRootName(const QString& key)
{
    static const QMap<QString, QString> roots{
        {QStringLiteral("HKLM"), QStringLiteral("HKEY_LOCAL_MACHINE")},
        {QStringLiteral("HKCU"), QStringLiteral("HKEY_CURRENT_USER")},
        {QStringLiteral("HKCR"), QStringLiteral("HKEY_CLASSES_ROOT")},
    };
    const int slash = key.indexOf(QLatin1Char('\\'));
    const QString root = slash < 0 ? key : key.left(slash);
    const QString rest = slash < 0 ? QString() : key.mid(slash);
    return roots.value(root.toUpper(), root) + rest;
}

} // namespace

// Drops carriage returns and trailing empty lines: "a\r\nb\r\n" gives ["a", "b"], and empty output
// gives an empty list.
QStringList WineSession::Result::lines() const
{
    QString text = output;
    text.remove(QLatin1Char('\r'));
    QStringList result = text.split(QLatin1Char('\n'));
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

WineSession::WineSession(QString wine, QString wineServer)
    : m_wine(std::move(wine))
    , m_wineServer(std::move(wineServer))
{
}

WineSession::~WineSession()
{
    stop();
}

bool WineSession::start(QString* error)
{
    if (!m_root.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_prefix = m_root.filePath(QStringLiteral("prefix"));
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    m_environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    m_environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No downloads of the .NET and HTML engines, and no prompts asking for them.
    m_environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    m_environment.remove(QStringLiteral("DISPLAY"));
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Set before booting, so stop still shuts the server down when a later step of start fails.
    m_started = true;

    // Creating a fresh prefix can take minutes, hence the five-minute limit.
    const Result boot = run({QStringLiteral("wineboot"), QStringLiteral("-i")}, {}, 300000);
    if (!boot.finished || boot.exitCode != 0) {
        *error = QStringLiteral("wineboot failed: ") + boot.errors;
        return false;
    }
    const Result driver = run({QStringLiteral("reg"), QStringLiteral("add"),
                               QStringLiteral("HKCU\\Software\\Wine\\Drivers"), QStringLiteral("/v"),
                               QStringLiteral("Graphics"), QStringLiteral("/d"), QStringLiteral("null"),
                               QStringLiteral("/f")});
    if (!driver.finished || driver.exitCode != 0) {
        *error = QStringLiteral("cannot choose the null graphics driver: ") + driver.errors;
        return false;
    }
    // The desktop process started during boot had no driver; restart the
    // server so the next programs come up with the null driver.
    execute(m_wineServer, {QStringLiteral("-k")}, m_environment, 60000);
    execute(m_wineServer, {QStringLiteral("-w")}, m_environment, 60000);
    return true;
}

// Clearing the flag first makes repeated calls, such as stop followed by the destructor, do
// nothing.
void WineSession::stop()
{
    if (!m_started)
        return;
    m_started = false;
    execute(m_wineServer, {QStringLiteral("-k")}, m_environment, 60000);
    execute(m_wineServer, {QStringLiteral("-w")}, m_environment, 60000);
}

WineSession::Result WineSession::run(const QStringList& arguments, const QProcessEnvironment& extra,
                                     int timeoutMs) const
{
    // Values in extra replace the session's values of the same name.
    QProcessEnvironment env = m_environment;
    env.insert(extra);
    return execute(m_wine, arguments, env, timeoutMs);
}

WineSession::Result WineSession::execute(const QString& program, const QStringList& arguments,
                                         const QProcessEnvironment& env, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    // A child that reads standard input gets end-of-file instead of waiting forever.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Result result;
    // A process that does not start, or that has to be killed after the timeout, yields a default
    // Result with no output; finished is true only for a normal exit.
    if (!process.waitForStarted(30000))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(10000);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

std::optional<WineSession::Tree> WineSession::query(const QString& key) const
{
    // A key that does not exist makes reg fail, so the result is nullopt rather than an empty
    // tree.
    const Result result = run({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/s")});
    if (!result.finished || result.exitCode != 0)
        return std::nullopt;

    // Output: a line with the full key name, then one line per value:
    // four blanks, name, four blanks, type, four blanks, data.
    static const QRegularExpression valueLine(QStringLiteral("^    (.+?)    (REG_[A-Z_]+)(?:    (.*))?$"));
    const QString base = longRootName(key);
    Tree tree;
    // The queried key itself is the empty path and exists even when it holds no values; value
    // lines before any header line also land there.
    tree.insert(QString(), Values());
    QString current;
    for (const QString& line : result.lines()) {
        if (line.startsWith(QLatin1String("HKEY_"))) {
            // Header lines become paths relative to the key: for "HKCU\Software\X", the line
            // "HKEY_CURRENT_USER\Software\X\Sub" gives "Sub".
            current = line.mid(base.size());
            if (!line.startsWith(base, Qt::CaseInsensitive))
                current = line; // not below the key: shows up as a mismatch
            else if (current.startsWith(QLatin1Char('\\')))
                current.remove(0, 1);
            if (!tree.contains(current))
                tree.insert(current, Values());
            continue;
        }
        const QRegularExpressionMatch match = valueLine.match(line);
        if (!match.hasMatch())
            continue;
        // "(Default)" becomes the empty name. REG_SZ data is stored as is, and other types keep
        // their type as a prefix, so a DWORD reads "REG_DWORD:0x1".
        const QString name = match.captured(1) == QLatin1String("(Default)") ? QString() : match.captured(1);
        const QString type = match.captured(2);
        const QString data = match.captured(3);
        tree[current].insert(name, type == QLatin1String("REG_SZ") ? data : type + QLatin1Char(':') + data);
    }
    return tree;
}

bool WineSession::setDefaultValue(const QString& key, const QString& data) const
{
    const Result result = run({QStringLiteral("reg"), QStringLiteral("add"), key, QStringLiteral("/ve"),
                               QStringLiteral("/d"), data, QStringLiteral("/f")});
    return result.finished && result.exitCode == 0;
}

bool WineSession::deleteKey(const QString& key) const
{
    // When query finds nothing, the call counts as a success.
    if (!query(key))
        return true;
    const Result result = run({QStringLiteral("reg"), QStringLiteral("delete"), key, QStringLiteral("/f")});
    return result.finished && result.exitCode == 0;
}

QString WineSession::windowsPath(const QString& path)
{
    // Relative paths are resolved against the current folder and cleaned, so "/tmp/a/../b" becomes
    // "Z:\tmp\b" through the Z: drive that Wine maps to the Unix root by default.
    QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("Z:") + absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString WineSession::driveC() const
{
    return m_prefix + QStringLiteral("/drive_c");
}

QString WineSession::rootFolder() const
{
    return m_root.path();
}
