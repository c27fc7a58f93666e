#ifndef TAVRIO_MINIBROWSERNETWORKACCESSMANAGER_H
#define TAVRIO_MINIBROWSERNETWORKACCESSMANAGER_H

#include "programnetworkaccessmanager.h"

// The network access manager of the mini browser's page, apart from the main
// one so that browsing keeps cookies of its own.
//
// Besides what every manager of the program does (ProgramNetworkAccessManager),
// it announces the address of every request it creates through
// requestCreated(), which the URL capture watches for the stream of the video
// page shown in the mini browser.
class MiniBrowserNetworkAccessManager : public ProgramNetworkAccessManager
{
    Q_OBJECT
public:
    // The one manager of the process, created on the first call; it goes
    // when the application object does.
    static MiniBrowserNetworkAccessManager* instance();

signals:
    // Emitted, while the request is being created, for every request.
    void requestCreated(const QUrl& url);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    MiniBrowserNetworkAccessManager();
    ~MiniBrowserNetworkAccessManager() override;
    static void destroyInstance();
};

#endif // TAVRIO_MINIBROWSERNETWORKACCESSMANAGER_H
