#ifndef TAVRIO_NETWORKACCESSMANAGER_H
#define TAVRIO_NETWORKACCESSMANAGER_H

#include "programnetworkaccessmanager.h"

#include <QString>

// The program's main network access manager: the feed view, the hidden
// capture view, the download tasks and the site log-in send their requests
// through it.
//
// Besides what every manager of the program does (ProgramNetworkAccessManager),
// it announces the address of every request through requestCreated(), which
// the URL capture watches for the stream of the page being captured, before
// the request is sent. A download names its own stream address with
// setVideoUrl() before it sends its request, so that request is not
// announced. Once the stream is captured, the capture refuses its page's
// further requests (setRefusedPage), so the page's own player stops fetching.
class NetworkAccessManager : public ProgramNetworkAccessManager
{
    Q_OBJECT
public:
    // The one manager of the process, created on the first call; it goes
    // when the application object does.
    static NetworkAccessManager* instance();

    void setVideoUrl(const QString& url);
    void clearVideoUrl();
    QString videoUrl() const { return m_videoUrl; }

signals:
    // Emitted, while the request is being created, for every request whose
    // address is not the video address set with setVideoUrl().
    void requestCreated(const QUrl& url);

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
