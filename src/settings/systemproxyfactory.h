#ifndef TAVRIO_SYSTEMPROXYFACTORY_H
#define TAVRIO_SYSTEMPROXYFACTORY_H

#include <QNetworkProxyFactory>

// Answers every request with the proxies the system names for it: on Linux
// the environment's http_proxy, https_proxy and no_proxy, or the desktop's
// proxy settings where Qt reads them (through libproxy). Installed on a
// network access manager when the user chose the system's proxy settings.
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query = QNetworkProxyQuery()) override;
};

#endif // TAVRIO_SYSTEMPROXYFACTORY_H
