#ifndef TAVRIO_PROGRAMNETWORKACCESSMANAGER_H
#define TAVRIO_PROGRAMNETWORKACCESSMANAGER_H

#include <QNetworkAccessManager>
#include <QPointer>

class CookieJar;
#include <QWebPage>

// What both network access managers of the program share: the proxy of the
// network preferences (applied again whenever they change), a cookie jar of
// their own, certificate errors that always end the request, and a page
// whose further requests are refused.
class ProgramNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    CookieJar* cookieJar() const;

    // Every request that `page` (any of its frames) makes from now on fails
    // at once without reaching the network; null accepts all pages again.
    void setRefusedPage(QWebPage* page);
    QWebPage* refusedPage() const { return m_refusedPage; }

public slots:
    // Applies the proxy of the network preferences.
    void loadSettings();

protected:
    ProgramNetworkAccessManager();
    ~ProgramNetworkAccessManager() override;

    // True when the request comes from the refused page.
    bool isRefused(const QNetworkRequest& request) const;
    // A reply that fails at once, for a refused request.
    QNetworkReply* refusedReply(Operation op, const QNetworkRequest& request);

private:
    QPointer<QWebPage> m_refusedPage;
};

#endif // TAVRIO_PROGRAMNETWORKACCESSMANAGER_H
