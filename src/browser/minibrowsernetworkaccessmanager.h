#ifndef TAVRIO_MINIBROWSERNETWORKACCESSMANAGER_H
#define TAVRIO_MINIBROWSERNETWORKACCESSMANAGER_H

#include <QNetworkAccessManager>

class CookieJar;

// The network access manager of the mini browser's page, apart from the main
// one so that browsing keeps cookies of its own.
//
// It applies the proxy of the network preferences (again whenever they
// change), owns a cookie jar, and announces the address of every request it
// creates through requestCreated(), which the URL capture watches for the
// stream of the video page shown in the mini browser.
class MiniBrowserNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The one manager of the process, created on the first call; it goes
    // when the application object does.
    static MiniBrowserNetworkAccessManager* instance();

    CookieJar* cookieJar() const;

signals:
    // Emitted, while the request is being created, for every request.
    void requestCreated(const QUrl& url);

public slots:
    // Applies the proxy of the network preferences.
    void loadSettings();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    MiniBrowserNetworkAccessManager();
    ~MiniBrowserNetworkAccessManager() override;
    static void destroyInstance();
};

#endif // TAVRIO_MINIBROWSERNETWORKACCESSMANAGER_H
