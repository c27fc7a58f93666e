/*
 * Wraps Qt's system proxy lookup so that a query with no system proxy gets a direct connection
 * instead of an empty list.
 */
#include "systemproxyfactory.h"

QList<QNetworkProxy> SystemProxyFactory::queryProxy(const QNetworkProxyQuery& query)
{
    QList<QNetworkProxy> proxies = systemProxyForQuery(query);
    if (proxies.isEmpty())
        proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
    return proxies;
}
