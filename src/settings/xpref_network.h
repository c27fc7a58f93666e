#ifndef TAVRIO_XPREF_NETWORK_H
#define TAVRIO_XPREF_NETWORK_H

#include <QNetworkProxy>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Proxy options, kept in the framework's preference store under
// "Pref_Network_*". The password is held and stored only in its enciphered
// form (passwordcipher.h); proxyPassword() gives the clear text.
class XPref_Network : public QObject
{
    Q_OBJECT
public:
    static XPref_Network* instance();

    void load();
    void save();
    void resetDefaults();

    // Empty (connect directly), "http" or "socks5".
    QString proxyType() const { return m_proxyType; }
    // True: the proxy comes from the system (the environment's http_proxy,
    // https_proxy and no_proxy, or the desktop's settings, as Qt reads them)
    // and proxyType() is not used. Stored under its own key, which files of
    // earlier versions lack (they read as false); the type is then stored
    // empty, so an earlier version connects directly.
    bool useSystemProxy() const { return m_useSystemProxy; }
    void setUseSystemProxy(bool on) { m_useSystemProxy = on; }
    QString proxyHost() const { return m_proxyHost; }
    QString proxyPort() const { return m_proxyPort; }
    QString proxyUser() const { return m_proxyUser; }
    // The stored (enciphered, hexadecimal) form of the password.
    QString proxyPswd() const { return m_proxyPswd; }
    // The clear password.
    QString proxyPassword() const;

    void setProxyType(const QString& type) { m_proxyType = type; }
    void setProxyHost(const QString& host) { m_proxyHost = host; }
    void setProxyPort(const QString& port) { m_proxyPort = port; }
    void setProxyUser(const QString& user) { m_proxyUser = user; }
    // Takes a stored (enciphered) form as it is.
    void setProxyPswd(const QString& stored) { m_proxyPswd = stored; }
    // Enciphers the clear `password` and keeps its stored form.
    void setProxyPassword(const QString& password);

    // The proxy these options describe: no proxy when the type is empty, an
    // HTTP proxy for "http", a SOCKS 5 proxy for any other type. With
    // useSystemProxy() the default proxy, which stands for "ask the system".
    QNetworkProxy proxy() const;
    // Sets proxy() on `manager`; with useSystemProxy() a proxy factory that
    // asks the system for each request instead.
    void applyProxy(QNetworkAccessManager* manager) const;

signals:
    // Emitted by the preferences dialog after it saved a changed proxy.
    void dataChanged();

private:
    XPref_Network();

    QString m_proxyType;
    bool m_useSystemProxy = false;
    QString m_proxyHost;
    QString m_proxyPort;
    QString m_proxyUser;
    QString m_proxyPswd;
};

#endif // TAVRIO_XPREF_NETWORK_H
