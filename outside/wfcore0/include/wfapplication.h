#ifndef WFAPPLICATION_H
#define WFAPPLICATION_H

#include "wfcore0_global.h"
#include <QApplication>
#include <QPointer>
#include <QStringList>

class WfPref;
class WfSkinItemModel;
class WfLangItemModel;
class WfLocalPeer;

// The application object: single-instance messaging, installation check,
// command-line switches of the framework, translations, preferences and skins.
class WFCORE0_EXPORT WfApplication : public QApplication
{
    Q_OBJECT
public:
    // id: distinguishes independent single-instance groups of one product; empty
    // for the program itself.
    WfApplication(const QString& id, int& argc, char** argv);
    ~WfApplication() override;

    static WfApplication* instance();

    void setWfcoreVersion(int version);
    int wfcoreVersion() const;

    // False when the installation beside the program is damaged.
    bool checkIntegrality();
    // Checks the installation in dir; problems receives one line per fault.
    static bool checkInstallation(const QString& dir, QStringList* problems = nullptr);
    // What an installation holds: paths relative to the program folder, folders
    // ending in "/".
    static QStringList requiredInstallationItems();

    // Installs the translations of the stored language (or of the system's
    // language when none is stored).
    void installTranslators();
    // Opens the preference store: name, when not null, is a store file name in
    // Wf::appDataPath() used instead of "preferences.ini"; applySkin applies
    // the stored skin and font to the application.
    void initCfg(const char* name, bool applySkin);
    // Handles "--help" and "--version" (printed on standard output) and
    // unknown options (the usage on standard error); returns true when the
    // program should end, with cmdLineStatus() as its exit status.
    bool processCmdLine(int argc, char** argv);
    // 0 after a switch was handled, 2 after an unknown option.
    int cmdLineStatus() const { return m_cmdLineStatus; }

    // True when another instance runs; it then received message, or, for an
    // empty message, "<program path> -url,<last argument>" when this start
    // carries arguments (an empty text otherwise). False: this process is now
    // the instance that later starts talk to.
    bool isRunning(const QString& message);
    bool sendMessage(const QString& message, int timeoutMs = 5000);
    QString serverName() const;
    // Socket path the instances of the given id meet on.
    static QString serverNameFor(const QString& id);

    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const;
    // The window raised when a message arrives (when activateOnMessage).
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const;

    WfPref* pref();
    WfSkinItemModel* skinModel();
    WfLangItemModel* langModel();

public slots:
    // Restores, raises and activates the activation window.
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private:
    void onPeerMessage(const QString& message);
    QString usageText() const;

    QString m_id;
    int m_wfcoreVersion = WFCORE0_VERSION;
    int m_cmdLineStatus = 0;
    WfLocalPeer* m_peer = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = true;
    WfSkinItemModel* m_skinModel = nullptr;
    WfLangItemModel* m_langModel = nullptr;
};

#endif // WFAPPLICATION_H
