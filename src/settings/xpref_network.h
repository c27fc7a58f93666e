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
    // HTTP proxy for "http", a SOCKS 5 proxy for any other type.
    QNetworkProxy proxy() const;
    // Sets proxy() on `manager`.
    void applyProxy(QNetworkAccessManager* manager) const;

signals:
    // Emitted by the preferences dialog after it saved a changed proxy.
    void dataChanged();

private:
    XPref_Network();

    QString m_proxyType;
    QString m_proxyHost;
    QString m_proxyPort;
    QString m_proxyUser;
    QString m_proxyPswd;
};

#endif // TAVRIO_XPREF_NETWORK_H
