/*
 * The application object: on construction it names the organization and application from the
 * product configuration, has preferences written at quit and again at destruction, and opens a
 * local peer named from the product code name and the id so that a later start can hand its
 * message to this one. It checks the install folder, reads the command line, sets the preference
 * file and skin in initCfg, and creates the skin and language models on first use. A message from
 * a later start can raise the activation window before messageReceived is emitted.
 */
#include "wfapplication.h"

#include "wf.h"
#include "wflangitemmodel.h"
#include "wflocalpeer.h"
#include "wflog.h"
#include "wfpref.h"
#include "wfskin.h"
#include "wfskinitemmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QWidget>

#include <cstdio>
#include <cstring>

WfApplication::WfApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv)
    , m_id(id)
{
    WfPref* pref = WfPref::instance();
    setOrganizationName(pref->company_title());
    setApplicationName(pref->product_name());
    connect(this, &QCoreApplication::aboutToQuit, pref, [pref] { pref->sync(); });
    // The peer comes after WfPref has loaded the product configuration, because serverNameFor
    // takes the code name from it.
    m_peer = new WfLocalPeer(serverNameFor(id), this);
    connect(m_peer, &WfLocalPeer::messageReceived, this, &WfApplication::onPeerMessage);
}

WfApplication::~WfApplication()
{
    WfPref::instance()->sync();
}

WfApplication* WfApplication::instance()
{
    return qobject_cast<WfApplication*>(QCoreApplication::instance());
}

void WfApplication::setWfcoreVersion(int version)
{
    m_wfcoreVersion = version;
    // A newer expected version only logs a warning; nothing is refused.
    if (version > WFCORE0_VERSION)
        qCWarning(lcWfApp) << "program expects framework version" << version << "but this is" << WFCORE0_VERSION;
}

int WfApplication::wfcoreVersion() const { return m_wfcoreVersion; }

QStringList WfApplication::requiredInstallationItems()
{
    return {QStringLiteral("product.ini"), QStringLiteral("Profiles/"), QStringLiteral("html/"),
            QStringLiteral("skins/native/"), QStringLiteral("skins/native/style.qss"),
            QStringLiteral("translations/")};
}

bool WfApplication::checkInstallation(const QString& dir, QStringList* problems)
{
    QStringList faults;
    // An item ending in '/' must be a readable folder and any other a readable file; "html/"
    // missing, for example, records "missing folder: html/".
    for (const QString& item : requiredInstallationItems()) {
        const QFileInfo info(dir + QLatin1Char('/') + item);
        if (item.endsWith(QLatin1Char('/'))) {
            if (!info.isDir() || !info.isReadable())
                faults << QStringLiteral("missing folder: ") + item;
        } else if (!info.isFile() || !info.isReadable()) {
            faults << QStringLiteral("missing file: ") + item;
        }
    }
    const QString productFile = dir + QStringLiteral("/product.ini");
    // product.ini is parsed only when it exists, so a missing file gives one fault rather than
    // two.
    if (QFileInfo(productFile).isFile()) {
        QSettings ini(productFile, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            faults << QStringLiteral("unreadable: product.ini");
        else if (ini.value(QStringLiteral("Product/product_name")).toString().trimmed().isEmpty()
                 || ini.value(QStringLiteral("Product/product_codename")).toString().trimmed().isEmpty())
            faults << QStringLiteral("product.ini lacks product_name or product_codename");
    }
    for (const QString& f : qAsConst(faults))
        qCWarning(lcWfApp) << "installation" << dir << f;
    // problems may be null; the result is true only when no fault was found.
    if (problems)
        *problems = faults;
    return faults.isEmpty();
}

bool WfApplication::checkIntegrality()
{
    return checkInstallation(Wf::appDirPath());
}

void WfApplication::installTranslators()
{
    langModel()->installTranslators();
}

void WfApplication::initCfg(const char* name, bool applySkin)
{
    WfPref* pref = WfPref::instance();
    // A null or empty name keeps the current file; a relative name such as "my.ini" goes to
    // <appConfigPath>/my.ini.
    if (name && *name) {
        const QString file = QFile::decodeName(name);
        pref->setFileName(QFileInfo(file).isAbsolute() ? file : Wf::appConfigPath() + QLatin1Char('/') + file);
    }
    pref->value(QStringLiteral("Wf_Skin")); // reads the file now
    if (applySkin) {
        skinModel()->applyCurrentSkin();
        // The icon name is the lower-cased product name plus ".png", e.g. "Foo" gives "foo.png";
        // the window icon is set only when that image exists in the skin.
        const QIcon icon = WfSkin::icon(pref->product_name().toLower() + QStringLiteral(".png"));
        if (!icon.isNull())
            setWindowIcon(icon);
    }
}

QString WfApplication::usageText() const
{
    const QString program = QFileInfo(applicationFilePath()).fileName();
    return tr("Usage: %1 [options] [page address]\n"
              "\n"
              "Starts %2; a page address opens the new-download dialog.\n"
              "When %2 already runs, the address is handed to it.\n"
              "\n"
              "Options:\n"
              "  --help       Show this help and exit.\n"
              "  --version    Show the version and exit.\n")
        .arg(program, WfPref::instance()->product_name());
}

// Returns true when the program should exit at once, with m_cmdLineStatus 0 after --help or
// --version and 2 after an unknown option; false means carry on. The first --help or --version
// wins even after an unknown option, so "-x --help" prints the help with status 0.
bool WfApplication::processCmdLine(int argc, char** argv)
{
    m_cmdLineStatus = 0;
    const char* unknown = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::fputs(usageText().toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
            return true;
        }
        if (std::strcmp(arg, "--version") == 0) {
            QString version = applicationVersion();
            // Without a version set on the application, "1.0.0" is printed.
            if (version.isEmpty())
                version = QStringLiteral("1.0.0");
            const QString text = QStringLiteral("%1 %2 (wfcore0 %3)\n")
                                     .arg(WfPref::instance()->product_name(), version)
                                     .arg(WFCORE0_VERSION);
            std::fputs(text.toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
            return true;
        }
        // No page address starts with a dash; Qt's own options are gone
        // from argv by now.
        if (!unknown && arg[0] == '-' && arg[1] != '\0')
            unknown = arg;
    }
    if (!unknown)
        return false;
    const QString text = tr("%1: unknown option \"%2\"").arg(QFileInfo(applicationFilePath()).fileName(),
                                                              QString::fromLocal8Bit(unknown))
        + QLatin1Char('\n') + usageText();
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_cmdLineStatus = 2;
    return true;
}

bool WfApplication::isRunning(const QString& message)
{
    // When the peer is not a client, false is returned and the caller goes on starting.
    if (!m_peer->isClient())
        return false;
    QString text = message;
    const QStringList args = arguments();
    if (text.isEmpty() && args.size() > 1)
        text = applicationFilePath() + QStringLiteral(" -url,") + args.last();
    // True is returned even when the send fails or passes its 5-second limit, so the caller still
    // exits.
    if (!m_peer->sendMessage(text, 5000))
        qCWarning(lcWfApp) << "the running instance did not take the message";
    return true;
}

bool WfApplication::sendMessage(const QString& message, int timeoutMs)
{
    return m_peer->sendMessage(message, timeoutMs);
}

QString WfApplication::serverName() const
{
    return m_peer->socketPath();
}

QString WfApplication::serverNameFor(const QString& id)
{
    return WfLocalPeer::socketPathFor(WfPref::instance()->product_codename(), id);
}

void WfApplication::setMainWindow(QWidget* window) { m_mainWindow = window; }
QWidget* WfApplication::mainWindow() const { return m_mainWindow; }

void WfApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    m_activationWindow = window;
    m_activateOnMessage = activateOnMessage;
}

QWidget* WfApplication::activationWindow() const { return m_activationWindow; }

void WfApplication::activateWindow()
{
    // The top-level window is used, so a widget held in a frame brings up the whole frame.
    QWidget* w = m_activationWindow ? m_activationWindow->window() : nullptr;
    if (!w)
        return;
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    if (w->isHidden())
        w->show();
    w->raise();
    w->activateWindow();
}

void WfApplication::onPeerMessage(const QString& message)
{
    qCDebug(lcWfApp) << "message from a later start:" << message;
    // The window is brought forward before the signal, so handlers of messageReceived find it
    // already active.
    if (m_activateOnMessage)
        activateWindow();
    emit messageReceived(message);
}

WfPref* WfApplication::pref() { return WfPref::instance(); }

WfSkinItemModel* WfApplication::skinModel()
{
    // The models are created on first use and belong to the application object.
    if (!m_skinModel)
        m_skinModel = new WfSkinItemModel(this);
    return m_skinModel;
}

WfLangItemModel* WfApplication::langModel()
{
    if (!m_langModel)
        m_langModel = new WfLangItemModel(this);
    return m_langModel;
}
