#ifndef TAVRIO_NETWORKACCESSMANAGER_H
#define TAVRIO_NETWORKACCESSMANAGER_H

#include <QNetworkAccessManager>
#include <QString>

class CookieJar;

// The program's main network access manager: the feed view, the hidden
// capture view, the download tasks and the site log-in send their requests
// through it.
//
// It applies the proxy of the network preferences (again whenever they
// change), owns a cookie jar, and announces the address of every request it
// creates through requestCreated(), which the URL capture watches for the
// stream of the page being captured. A download names its own stream address
// with setVideoUrl() before it sends its request, so that request is not
// announced.
class NetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The one manager of the process, created on the first call; it goes
    // when the application object does.
    static NetworkAccessManager* instance();

    void setVideoUrl(const QString& url);
    void clearVideoUrl();
    QString videoUrl() const { return m_videoUrl; }

    CookieJar* cookieJar() const;

signals:
    // Emitted, while the request is being created, for every request whose
    // address is not the video address set with setVideoUrl().
    void requestCreated(const QUrl& url);

public slots:
    // Applies the proxy of the network preferences.
    void loadSettings();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    NetworkAccessManager();
    ~NetworkAccessManager() override;
    static void destroyInstance();

    QString m_videoUrl;
};

#endif // TAVRIO_NETWORKACCESSMANAGER_H
