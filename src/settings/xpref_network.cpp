/*
 * Keeps the proxy options in memory and moves them to and from the framework's preference store,
 * then turns them into a QNetworkProxy or a proxy factory on a network manager. The constructor
 * resets and loads, so the single instance already holds the stored values on first use. Setters
 * only change memory; save() writes every key at once, and applyProxy() must be called again on
 * each manager after a change. The password stays enciphered in memory and in the store, and is
 * deciphered only in proxyPassword() and proxy().
 */
#include "xpref_network.h"

#include "passwordcipher.h"
#include "systemproxyfactory.h"

#include <wfpref.h>

#include <QNetworkAccessManager>

namespace {
const QString ProxyTypeKey = QStringLiteral("Pref_Network_ProxyType");
const QString ProxyHostKey = QStringLiteral("Pref_Network_ProxyHost");
const QString ProxyPortKey = QStringLiteral("Pref_Network_ProxyPort");
const QString ProxyUserKey = QStringLiteral("Pref_Network_ProxyUser");
const QString ProxyPswdKey = QStringLiteral("Pref_Network_ProxyPswd");
const QString SystemProxyKey = QStringLiteral("Pref_Network_UseSystemProxy");
const QString DefaultPort = QStringLiteral("80");

// A key that is absent from the store reads as an empty string here.
QString storedText(const QString& key)
{
    return WfPref::instance()->value(key).toString();
}
} // namespace

XPref_Network* XPref_Network::instance()
{
    static XPref_Network group;
    return &group;
}

XPref_Network::XPref_Network()
{
    // load() sets every field by itself, so after it the defaults only remain in the port, which
    // falls back to the same "80".
    resetDefaults();
    load();
}

void XPref_Network::resetDefaults()
{
    m_proxyType.clear();
    m_useSystemProxy = false;
    m_proxyHost.clear();
    m_proxyPort = DefaultPort;
    m_proxyUser.clear();
    m_proxyPswd.clear();
}

void XPref_Network::load()
{
    m_proxyType = storedText(ProxyTypeKey);
    // Stores written before this key existed read as false, which keeps their stored proxy type in
    // force.
    m_useSystemProxy = WfPref::instance()->value(SystemProxyKey, false).toBool();
    m_proxyHost = storedText(ProxyHostKey);
    // An empty or absent port falls back to "80", the same value resetDefaults() uses.
    m_proxyPort = storedText(ProxyPortKey);
    if (m_proxyPort.isEmpty())
        m_proxyPort = DefaultPort;
    m_proxyUser = storedText(ProxyUserKey);
    m_proxyPswd = storedText(ProxyPswdKey);
}

void XPref_Network::save()
{
    WfPref* pref = WfPref::instance();
    // With the system proxy on, the type is stored empty, so a reader that ignores SystemProxyKey
    // sees a direct connection.
    pref->setValue(ProxyTypeKey, m_useSystemProxy ? QString() : m_proxyType);
    pref->setValue(SystemProxyKey, m_useSystemProxy);
    pref->setValue(ProxyHostKey, m_proxyHost);
    pref->setValue(ProxyPortKey, m_proxyPort);
    pref->setValue(ProxyUserKey, m_proxyUser);
    pref->setValue(ProxyPswdKey, m_proxyPswd);
}

QString XPref_Network::proxyPassword() const
{
    return decipherText(m_proxyPswd);
}

void XPref_Network::setProxyPassword(const QString& password)
{
    m_proxyPswd = encipherText(password);
}

QNetworkProxy XPref_Network::proxy() const
{
    // The system choice is tested first, so a stored type is ignored while it is on.
    if (m_useSystemProxy)
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    if (m_proxyType.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // Only the exact text "http" selects HTTP; every other non-empty type, including unknown ones,
    // becomes SOCKS 5.
    const QNetworkProxy::ProxyType type =
        m_proxyType == QLatin1String("http") ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy;
    // A port that is not a decimal number from 0 to 65535 gives 0 rather than
    // a wrapped-around port of some other service.
    bool ok = false;
    const uint number = m_proxyPort.toUInt(&ok, 10);
    // For example "8080" gives 8080, while "70000" parses but exceeds 65535 and "" or "8o" fail to
    // parse, and all three give 0.
    const quint16 port = ok && number <= 65535 ? quint16(number) : quint16(0);
    return QNetworkProxy(type, m_proxyHost, port, m_proxyUser, proxyPassword());
}

void XPref_Network::applyProxy(QNetworkAccessManager* manager) const
{
    // A null manager is ignored.
    if (!manager)
        return;
    if (m_useSystemProxy)
        manager->setProxyFactory(new SystemProxyFactory); // the manager owns it
    else
        manager->setProxy(proxy());
}
