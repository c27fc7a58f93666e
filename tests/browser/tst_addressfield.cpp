// The address field: the composite line edit with its clear button and
// layout, the address of the bound web view with the empty-focus-out rule,
// the progress band, the secure-page colour, the skin's band colour, and the
// drag of the page icon.

#include "clearbutton.h"
#include "demowebserver.h"
#include "minibrowsernetworkaccessmanager.h"
#include "mylineedit.h"
#include "urliconlabel.h"
#include "urllineedit.h"
#include "webview.h"

#include <xpref_network.h>

#include <QApplication>
#include <QCompleter>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with the address field bound to a web view on the mini browser's
// network access manager, and a second widget to take the focus.
struct Window {
    QWidget window;
    urlLineEdit* edit;
    QLineEdit* other;
    WebView* view;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new urlLineEdit(&window);
        other = new QLineEdit(&window);
        view = new WebView(&window);
        view->page()->setNetworkAccessManager(MiniBrowserNetworkAccessManager::instance());
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addWidget(view);
        edit->setWebView(view);
        window.resize(420, 300);
    }

    bool showPage(const QUrl& url)
    {
        // The engine may finish such a page before setHtml() returns.
        QSignalSpy finished(view, &QWebView::loadFinished);
        view->setHtml(QStringLiteral("<html><body>page</body></html>"), url);
        return !finished.isEmpty() || finished.wait(10000);
    }

    bool showAndActivate()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

QColor pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestAddressField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clearButtonAndLayout();
    void followsTheViewAndRefillsWhenLeftEmpty();
    void bandWidth_data();
    void bandWidth();
    void bandIsPaintedWithoutFocus();
    void bandFollowsARealLoad();
    void secureColour();
    void loadingSetting_data();
    void loadingSetting();
    void loadingSettingFromStyleSheet();
    void iconDrag();

private:
    DemoWebServer m_server;
};

void TestAddressField::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavrio"));
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    XPref_Network* pref = XPref_Network::instance();
    pref->setProxyType(QStringLiteral("http"));
    pref->setProxyHost(QStringLiteral("127.0.0.1"));
    pref->setProxyPort(QString::number(m_server.port()));
    emit pref->dataChanged();
}

void TestAddressField::clearButtonAndLayout()
{
    Window w;
    QVERIFY(w.showAndActivate());
    urlLineEdit* edit = w.edit;
    ClearButton* clear = edit->clearButton();
    QCOMPARE(clear->toolTip(), QStringLiteral("Clear"));
    QVERIFY(!clear->isVisible());

    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("www.you"));
    QCOMPARE(edit->lineEdit()->text(), QStringLiteral("www.you"));
    QVERIFY(clear->isVisible());

    // Layout: the icon 2 px into the contents, centred; the text right after
    // it; the clear button a square at the right end.
    const QRect contents = edit->lineEditContentsRect();
    const QRect icon = edit->iconLabel()->geometry();
    QCOMPARE(icon.size(), QSize(16, 16));
    QCOMPARE(icon.left(), contents.left() + 2);
    QCOMPARE(icon.top(), contents.top() + (contents.height() - 16) / 2);
    QCOMPARE(edit->lineEdit()->x(), icon.right() + 1);
    QCOMPARE(clear->geometry(), QRect(edit->width() - edit->height(), 0, edit->height(), edit->height()));
    QCOMPARE(edit->lineEdit()->geometry().right() + 1, clear->x());
    QCOMPARE(edit->lineEdit()->hasFrame(), false);
    QCOMPARE(edit->lineEdit()->focusProxy(), static_cast<QWidget*>(edit));

    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(edit->lineEdit()->text(), QString());
    QVERIFY(!clear->isVisible());
}

void TestAddressField::followsTheViewAndRefillsWhenLeftEmpty()
{
    Window w;
    QVERIFY(w.showAndActivate());
    const QUrl page(QStringLiteral("http://www.youtube.com/watch?v=gT5hYc2Uo9w&t=%C3%A9"));
    QVERIFY(w.showPage(page));
    QCOMPARE(w.edit->lineEdit()->text(), QString::fromUtf8(page.toEncoded()));
    QCOMPARE(w.edit->lineEdit()->cursorPosition(), 0);
    // The site's icon stands in for a page icon the engine does not have.
    QVERIFY(!w.edit->iconLabel()->pixmap(Qt::ReturnByValue).isNull());

    // Left empty: the address comes back.
    w.edit->setFocus();
    QTRY_VERIFY(w.edit->hasFocus());
    w.edit->lineEdit()->clear();
    w.other->setFocus();
    QTRY_VERIFY(!w.edit->hasFocus());
    QCOMPARE(w.edit->lineEdit()->text(), QString::fromUtf8(page.toEncoded()));

    // Left with text of its own: the text stays.
    w.edit->setFocus();
    QTRY_VERIFY(w.edit->hasFocus());
    w.edit->lineEdit()->setText(QStringLiteral("vimeo.com"));
    w.other->setFocus();
    QTRY_VERIFY(!w.edit->hasFocus());
    QCOMPARE(w.edit->lineEdit()->text(), QStringLiteral("vimeo.com"));

    // A completion picked after the field lost the focus still fills it.
    QStringListModel addresses({QStringLiteral("http://blip.tv/file/1")});
    QCompleter completer(&addresses);
    w.edit->lineEdit()->setCompleter(&completer);
    w.edit->setFocus();
    QTRY_VERIFY(w.edit->hasFocus());
    w.other->setFocus();
    QTRY_VERIFY(!w.edit->hasFocus());
    emit completer.activated(QStringLiteral("http://blip.tv/file/1"));
    QCOMPARE(w.edit->lineEdit()->text(), QStringLiteral("http://blip.tv/file/1"));
    w.edit->lineEdit()->setCompleter(nullptr);

    // Without a view nothing is put back.
    urlLineEdit lone;
    QVERIFY(!lone.webView());
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&lone, &out);
    QCOMPARE(lone.lineEdit()->text(), QString());
}

void TestAddressField::bandWidth_data()
{
    QTest::addColumn<int>("contentsWidth");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("band");
    QTest::newRow("250 px at 50") << 250 << 50 << 100;
    QTest::newRow("299 px at 50") << 299 << 50 << 100;
    QTest::newRow("250 px at 100") << 250 << 100 << 200;
    QTest::newRow("99 px at 100") << 99 << 100 << 0;
    QTest::newRow("400 px at 0") << 400 << 0 << 0;
}

void TestAddressField::bandWidth()
{
    QFETCH(int, contentsWidth);
    QFETCH(int, progress);
    QFETCH(int, band);
    QCOMPARE(urlLineEdit::progressBandWidth(contentsWidth, progress), band);
}

void TestAddressField::bandIsPaintedWithoutFocus()
{
    Window w;
    QVERIFY(w.showAndActivate());
    QVERIFY(w.showPage(QUrl()));
    urlLineEdit* edit = w.edit;
    edit->lineEdit()->clear();
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());

    // Size the field so that its contents are 250 px wide.
    edit->setFixedWidth(edit->width() + 250 - edit->lineEditContentsRect().width());
    QTRY_COMPARE(edit->lineEditContentsRect().width(), 250);
    w.view->setProgress(50);
    const QRect band = edit->progressBandRect();
    QCOMPARE(band.width(), 100);
    QCOMPARE(band.left(), edit->lineEditContentsRect().left());
    QCOMPARE(band.height(), edit->height());

    // Painted in the band colour (green unless the skin says otherwise)
    // inside the band, the plain background beyond it.
    const int y = edit->height() / 2;
    const QColor inside = pixel(edit, band.left() + 60, y);
    const QColor beyond = pixel(edit, band.right() + 60, y);
    QVERIFY2(inside.green() > inside.red() + 40 && inside.green() > inside.blue() + 40,
             qPrintable(inside.name()));
    QVERIFY2(near(beyond, edit->palette().color(QPalette::Base)), qPrintable(beyond.name()));

    // With the focus in the field no band is drawn.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(edit->progressBandRect().isEmpty());
    const QColor focused = pixel(edit, band.left() + 60, y);
    QVERIFY2(near(focused, edit->palette().color(QPalette::Base)), qPrintable(focused.name()));
}

void TestAddressField::bandFollowsARealLoad()
{
    Window w;
    QVERIFY(w.showAndActivate());
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    const DemoWebVideo video = m_server.videos(QStringLiteral("metacafe")).first();

    // At every progress step of the page the band is as wide as that step
    // makes it; the view's own bookkeeping runs first.
    QList<int> widths;
    bool matches = true;
    const int contentsWidth = w.edit->lineEditContentsRect().width();
    connect(w.view->page(), &QWebPage::loadProgress, this, [&](int progress) {
        const int width = w.edit->progressBandRect().width();
        matches = matches && width == urlLineEdit::progressBandWidth(contentsWidth, progress);
        widths << width;
    });
    QSignalSpy finished(w.view, &QWebView::loadFinished);
    w.view->loadUrl(QUrl(video.pageUrl));
    QVERIFY(finished.wait(30000));
    QVERIFY(finished.first().first().toBool());
    QVERIFY(matches);
    QVERIFY(!widths.isEmpty());
    QVERIFY(*std::max_element(widths.cbegin(), widths.cend()) > 0);
    // Once loaded, no band is left.
    QVERIFY(w.edit->progressBandRect().isEmpty() || w.edit->progressBandRect().width() == 0);
    QCOMPARE(w.edit->lineEdit()->text(), video.pageUrl);
}

void TestAddressField::secureColour()
{
    Window w;
    QVERIFY(w.showAndActivate());
    w.other->setFocus();
    // A point in the field that neither text nor icon covers, at half height
    // where the background gradient has its own colour.
    const auto probe = [&] { return pixel(w.edit, w.edit->width() - w.edit->height() - 4, w.edit->height() / 2); };

    QVERIFY(w.showPage(QUrl(QStringLiteral("https://www.youtube.com/"))));
    QVERIFY(w.edit->showsSecureBackground());
    QColor colour = probe();
    QVERIFY2(near(colour, QColor(248, 248, 210)), qPrintable(colour.name()));

    for (const char* other : {"http://www.youtube.com/", "file:///tmp/page.html"}) {
        QVERIFY(w.showPage(QUrl(QLatin1String(other))));
        QVERIFY(!w.edit->showsSecureBackground());
        colour = probe();
        QVERIFY2(near(colour, w.edit->palette().color(QPalette::Base), 1), qPrintable(colour.name()));
    }
}

void TestAddressField::loadingSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QColor>("colour");
    const QColor unchanged(QStringLiteral("green"));
    QTest::newRow("blue") << QStringLiteral("0,0,255") << QColor(0, 0, 255);
    QTest::newRow("blanks around numbers") << QStringLiteral("10, 20 ,30") << QColor(10, 20, 30);
    QTest::newRow("two numbers") << QStringLiteral("0,255") << unchanged;
    QTest::newRow("no commas") << QStringLiteral("blue") << unchanged;
    QTest::newRow("four numbers") << QStringLiteral("1,2,3,4") << unchanged;
    QTest::newRow("empty parts") << QStringLiteral(",,") << unchanged;
    QTest::newRow("not numbers") << QStringLiteral("a,b,c") << unchanged;
    QTest::newRow("out of range") << QStringLiteral("300,0,0") << unchanged;
}

void TestAddressField::loadingSetting()
{
    QFETCH(QString, setting);
    QFETCH(QColor, colour);
    urlLineEdit edit;
    QCOMPARE(edit.progressColor(), QColor(QStringLiteral("green")));
    QVERIFY(edit.setProperty("loadingSetting", setting));
    QCOMPARE(edit.property("loadingSetting").toString(), setting);
    QCOMPARE(edit.progressColor(), colour);
}

void TestAddressField::loadingSettingFromStyleSheet()
{
    Window w;
    w.window.setStyleSheet(QStringLiteral("urlLineEdit { qproperty-loadingSetting: \"0,0,255\"; }"));
    QVERIFY(w.showAndActivate());
    QCOMPARE(w.edit->loadingSetting(), QStringLiteral("0,0,255"));
    QCOMPARE(w.edit->progressColor(), QColor(0, 0, 255));

    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    w.view->setProgress(100);
    const QRect band = w.edit->progressBandRect();
    QVERIFY(band.width() > 40);
    const QColor inside = pixel(w.edit, band.left() + 30, w.edit->height() / 2);
    QVERIFY2(inside.blue() > inside.red() + 40 && inside.blue() > inside.green() + 40, qPrintable(inside.name()));
}

void TestAddressField::iconDrag()
{
    Window w;
    QVERIFY(w.showAndActivate());
    const QUrl page(QStringLiteral("http://www.dailymotion.com/video/x7k2m1_harbour"));
    QVERIFY(w.showPage(page));
    urlIconLabel* icon = w.edit->iconLabel();
    QCOMPARE(icon->webView(), w.view);
    const int distance = QApplication::startDragDistance();
    const QPoint start(4, 4);

    // Not farther than the start-drag distance: no drag.
    sendMouse(icon, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(icon, QEvent::MouseMove, start + QPoint(distance / 2, distance - distance / 2), Qt::LeftButton);
    QVERIFY(!icon->findChild<QDrag*>());
    // Without the left button held: no drag either.
    sendMouse(icon, QEvent::MouseMove, start + QPoint(distance + 5, 0), Qt::NoButton);
    QVERIFY(!icon->findChild<QDrag*>());

    // Farther: a drag that carries the page address.
    sendMouse(icon, QEvent::MouseMove, start + QPoint(distance, 1), Qt::LeftButton);
    const QList<QDrag*> drags = icon->findChildren<QDrag*>();
    QCOMPARE(drags.size(), 1);
    const QMimeData* data = drags.first()->mimeData();
    QCOMPARE(data->text(), QString::fromUtf8(page.toEncoded()));
    QCOMPARE(data->urls(), QList<QUrl>{page});
    QVERIFY(drags.first()->supportedActions() & Qt::MoveAction);
    sendMouse(icon, QEvent::MouseButtonRelease, start + QPoint(distance, 1), Qt::NoButton);

    // An icon with no view to carry starts no drag.
    urlIconLabel lone;
    sendMouse(&lone, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(&lone, QEvent::MouseMove, start + QPoint(distance + 10, 0), Qt::LeftButton);
    QVERIFY(!lone.findChild<QDrag*>());
}

QTEST_MAIN(TestAddressField)
#include "tst_addressfield.moc"
