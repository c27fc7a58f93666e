// Keeps the demo web and the site catalogue in step: in the edition that
// serves a site, every demo page is a video page, the stream each page's
// player requests is that page's stream, and neither the page itself nor its
// thumbnail is taken for the stream.

#include "demowebserver.h"
#include "sitecatalogue.h"
#include "wfpref.h"

#include <QtTest>

class TestDemoWebSiteCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndStreamsPassTheSiteRules_data();
    void pagesAndStreamsPassTheSiteRules();
};

void TestDemoWebSiteCatalogue::pagesAndStreamsPassTheSiteRules_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<QString>("streamUrl");
    QTest::addColumn<QString>("thumbnailUrl");
    const DemoWebCatalogue catalogue;
    for (const DemoWebVideo& v : catalogue.videos()) {
        // Niconico pages belong to the Niconico edition only; the default
        // edition serves every other site.
        const QString edition = v.site == QLatin1String("niconico") ? QStringLiteral("tavrio_nico")
                                                                     : QStringLiteral("tavrio_online_youtube");
        // The player adds a token to the address it requests.
        const QString requested = v.streamUrl + (v.streamUrl.contains(QLatin1Char('?')) ? "&r=1250000000_42" : "?r=1250000000_42");
        QTest::newRow(qPrintable(v.site + QLatin1Char('/') + v.id)) << edition << v.pageUrl << requested << v.thumbnailUrl;
    }
    const DemoWebVideo big = DemoWebCatalogue::makeVideo(QStringLiteral("youtube"), QStringLiteral("BigStream01"),
                                                         QStringLiteral("Synthetic"), 60);
    QTest::newRow("youtube/synthetic") << "tavrio_online_youtube" << big.pageUrl << big.streamUrl << big.thumbnailUrl;
    const DemoWebVideo yt = DemoWebCatalogue().videos().first();
    QTest::newRow("youtube/youtube edition") << "tavrio_youtube" << yt.pageUrl << yt.streamUrl << yt.thumbnailUrl;
}

void TestDemoWebSiteCatalogue::pagesAndStreamsPassTheSiteRules()
{
    QFETCH(QString, edition);
    QFETCH(QString, pageUrl);
    QFETCH(QString, streamUrl);
    QFETCH(QString, thumbnailUrl);
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), edition);
    QVERIFY(isVideoPageUrl(pageUrl));
    QVERIFY(isStreamUrl(pageUrl, streamUrl));
    QVERIFY(!isStreamUrl(pageUrl, pageUrl));
    if (!thumbnailUrl.isEmpty())
        QVERIFY(!isStreamUrl(pageUrl, thumbnailUrl));
}

QTEST_MAIN(TestDemoWebSiteCatalogue)
#include "tst_demowebsitecatalogue.moc"
