/*
 * Builds the HTML of the demo web: a watch page for each video, login pages and error pages, each
 * one a UTF-8 document wrapped by document(). videoPage() chooses its markup by the video's
 * `site`, placing the title, thumbnail, id and duration where that site's page keeps them. It
 * appends playerScript() unless `player` is false. Text going into HTML passes through escape(),
 * and text going into script string literals passes through jsString().
 */
#include "demowebpages.h"

#include <QUrl>

namespace {

// Hours, minutes and seconds as two-digit fields: 3725 gives "01:02:05". Hours do not wrap, so
// 90000 gives "25:00:00".
QString timeText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString jsString(const QString& text)
{
    // Backslashes are doubled first; doubling them later would also double the backslashes added
    // for quotes. Both quote kinds are escaped because the pages use double- and single-quoted
    // literals, and "/" becomes "\/" so that a "</script>" in the text cannot end the script
    // element.
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    s.replace(QLatin1Char('\''), QLatin1String("\\'"));
    s.replace(QLatin1Char('/'), QLatin1String("\\/"));
    return s;
}

QByteArray document(const QString& head, const QString& body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n") + head
            + QStringLiteral("</head>\n<body>\n") + body + QStringLiteral("</body>\n</html>\n"))
        .toUtf8();
}

} // namespace

const char* DemoWebPages::loginLinkUrl()
{
    // A fixed external address, used as the login link of loginRequiredPage().
    return "https://secure.nicovideo.jp/secure/login?site=twniconico";
}

const char* DemoWebPages::registerLinkUrl()
{
    return "https://secure.nicovideo.jp/secure/register";
}

QString DemoWebPages::escape(const QString& text)
{
    // Qt's HTML escaping turns "<", ">", "&" and the double quote into entities, so the result
    // fits in text and in double-quoted attributes.
    return text.toHtmlEscaped();
}

// The player starts after the page has loaded, as a plug-in player would,
// and asks for the stream with an ordinary GET. The token keeps every load a
// fresh network request (no cache can answer it).
QString DemoWebPages::playerScript(const DemoWebVideo& video)
{
    // The stream address goes inside a double-quoted literal, hence jsString(). The token is
    // joined with "?" or "&" depending on whether the address already has a query. The player
    // starts 10 ms after the load event and gives the player box the "playing" class.
    return QStringLiteral(
               "<script type=\"text/javascript\">\n"
               "function startPlayer() {\n"
               "  var src = \"%1\";\n"
               "  src += (src.indexOf(\"?\") < 0 ? \"?\" : \"&\") + \"r=\" + new Date().getTime() + \"_\" + Math.floor(Math.random() * 1000000);\n"
               "  var request = new XMLHttpRequest();\n"
               "  request.open(\"GET\", src, true);\n"
               "  request.send(null);\n"
               "  document.getElementById(\"player\").className = \"playing\";\n"
               "}\n"
               "window.addEventListener(\"load\", function() { setTimeout(startPlayer, 10); }, false);\n"
               "</script>\n")
        .arg(jsString(video.streamUrl));
}

QByteArray DemoWebPages::videoPage(const DemoWebVideo& v, bool player)
{
    const QString t = escape(v.title);
    const QString thumb = escape(v.thumbnailUrl);
    const QString d = QString::number(v.duration);
    const QString playerDiv = QStringLiteral("<div id=\"player\" style=\"width:480px;height:360px;background:#111\"></div>\n");
    const QString script = player ? playerScript(v) : QString();
    QString head;
    QString body;

    if (v.site == QLatin1String("youtube")) {
        // Multi-argument arg() fills %1 to %5 in a single pass, so a title that itself holds "%2"
        // stays as text. %3 occurs twice, and both get the id. The title goes into the script
        // string percent-encoded.
        head = QStringLiteral("<title>YouTube - %1</title>\n<meta name=\"title\" content=\"%1\">\n"
                              "<link rel=\"image_src\" href=\"%2\">\n"
                              "<script type=\"text/javascript\">\n"
                              "var swfHTML = \"fs=1&video_id=%3&length_seconds=%4&t=vjVQa1PpcF%3&title=%5&\";\n"
                              "</script>\n")
                   .arg(t, thumb, v.id, d, QString::fromLatin1(QUrl::toPercentEncoding(v.title)));
        // After the first arg() the only marker left is %4, which takes the view count.
        body = QStringLiteral("<div id=\"watch-headline\"><h1>%1</h1></div>\n%2"
                              "<div id=\"watch-info\">From <a href=\"/user/%3\">%3</a>, %4 views</div>\n")
                   .arg(t, playerDiv, escape(v.author)).arg(v.views);
    } else if (v.site == QLatin1String("metacafe")) {
        head = QStringLiteral("<title>%1</title>\n<link rel=\"image_src\" href=\"%2\">\n").arg(t, thumb);
        body = QStringLiteral("<h1 id=\"ItemTitle\">%1</h1>\n<div id=\"FlashWrap\">%2</div>\n"
                              "<script type=\"text/javascript\">var flashVars = \"itemID=%3&duration=%4&autoPlay=yes&\";</script>\n")
                   .arg(t, playerDiv, v.id, d);
    } else if (v.site == QLatin1String("dailymotion")) {
        head = QStringLiteral("<title>Dailymotion - %1 - a video</title>\n<link rel=\"image_src\" href=\"%2\">\n").arg(t, thumb);
        body = QStringLiteral("<h1 class=\"dmco_title\">%1</h1>\n%2"
                              "<script type=\"text/javascript\">var flashvars = \"videoId=%3&info_videoDuration=%4&DMDURATION=%4&autoStart=1&\";</script>\n")
                   .arg(t, playerDiv, v.id, d);
    } else if (v.site == QLatin1String("break")) {
        head = QStringLiteral("<title>%1 | Break</title>\n<meta name=\"embed_video_thumb_url\" content=\"%2\">\n"
                              "<meta name=\"embed_video_title\" content=\"%1\">\n").arg(t, thumb);
        body = QStringLiteral("<div id=\"content-title\"><h1>%1</h1></div>\n%2").arg(t, playerDiv);
    } else if (v.site == QLatin1String("aol")) {
        head = QStringLiteral("<title>%1 - AOL Video</title>\n").arg(t);
        // This page has no thumbnail in its head; the thumbnail appears as an image linking to the
        // video's page address.
        body = QStringLiteral("<h1>%1</h1>\n%2<div class=\"related\"><a href=\"%3\" title=\"%1\"><img src=\"%4\" width=\"120\" height=\"90\"></a></div>\n")
                   .arg(t, playerDiv, escape(v.pageUrl), thumb);
    } else if (v.site == QLatin1String("vimeo")) {
        head = QStringLiteral("<title>%1</title>\n<link rel=\"image_src\" href=\"%2\">\n").arg(t, thumb);
        body = QStringLiteral("<h1>%1</h1>\n%2<div class=\"running_time\">%3</div>\n").arg(t, playerDiv, timeText(v.duration));
    } else if (v.site == QLatin1String("revver")) {
        head = QStringLiteral("<title>%1</title>\n<link rel=\"image_src\" href=\"%2\">\n").arg(t, thumb);
        body = QStringLiteral("<h1>%1</h1>\n%2").arg(t, playerDiv);
    } else if (v.site == QLatin1String("blip")) {
        head = QStringLiteral("<title>%1</title>\n").arg(t);
        // The thumbnail is escaped for a double-quoted literal, then each "\/" is turned back into
        // "/". Quotes and backslashes stay escaped, but slashes are plain.
        body = QStringLiteral("<h1>%1</h1>\n%2<script type=\"text/javascript\">\n"
                              "var player = { setThumbnail: function(src) { this.thumbnail = src; } };\n"
                              "player.setThumbnail(\"%3\");\n</script>\n")
                   .arg(t, playerDiv, jsString(v.thumbnailUrl).replace(QLatin1String("\\/"), QLatin1String("/")));
    } else if (v.site == QLatin1String("vidilife")) {
        head = QStringLiteral("<title>%1</title>\n").arg(t);
        body = QStringLiteral("<h1>%1</h1>\n%2").arg(t, playerDiv);
    } else if (v.site == QLatin1String("stickam")) {
        head = QStringLiteral("<title>Stickam - %1</title>\n").arg(t);
        body = QStringLiteral("<div class=\"mcTitle\">%1</div>\n%2"
                              "<script type=\"text/javascript\">var flashvars = \"mId=%3&duration=%4&autoplay=true&\";</script>\n"
                              "<div class=\"cssScrollbarThumbs\"><img src=\"%5\" width=\"100\" height=\"75\"></div>\n")
                   .arg(t, playerDiv, v.id, d, thumb);
    } else if (v.site == QLatin1String("niconico")) {
        // Values go into single-quoted literals, which jsString() also escapes. length is a bare
        // number, and viewCounter is fixed at 1024.
        head = QStringLiteral("<title>%1 \u2010 Niconico</title>\n"
                              "<script type=\"text/javascript\">\n"
                              "var Video = { v: '%2', id: '%2', title: '%3', thumbnail: '%4', length: %5, viewCounter: 1024 };\n"
                              "</script>\n")
                   .arg(t, v.id, jsString(v.title), jsString(v.thumbnailUrl), d);
        body = QStringLiteral("<h1>%1</h1>\n%2").arg(t, playerDiv);
    }
    // A site with no branch above gets an empty head and body, so its page holds only the player
    // script, or nothing at all without the player.
    return document(head, body + script);
}

QByteArray DemoWebPages::loginRequiredPage(const DemoWebVideo& video)
{
    const QString head = QStringLiteral("<title>Niconico - please log in</title>\n");
    const QString body = QStringLiteral("<p>Log in to watch %1.</p>\n"
                                        "<p><a href=\"%2\">Log in</a> or <a href=\"%3\">create an account</a>.</p>\n")
                             .arg(escape(video.title), QLatin1String(loginLinkUrl()), QLatin1String(registerLinkUrl()));
    return document(head, body);
}

QByteArray DemoWebPages::loginFormPage(bool failed)
{
    const QString head = QStringLiteral("<title>Niconico - log in</title>\n");
    // With `failed`, an error paragraph comes before the form. The form posts the "mail" and
    // "password" fields to a fixed address.
    const QString body = QStringLiteral("%1<form action=\"https://secure.nicovideo.jp/secure/login?site=niconico\" method=\"post\">\n"
                                        "<input type=\"text\" name=\"mail\"> <input type=\"password\" name=\"password\">\n"
                                        "<input type=\"submit\" value=\"Log in\"></form>\n")
                             .arg(failed ? QStringLiteral("<p class=\"error\">The e-mail address or the password is wrong.</p>\n") : QString());
    return document(head, body);
}

QByteArray DemoWebPages::errorPage(int status, const QString& reason, const QString& detail)
{
    // The title is escaped once here and placed as it is into both head and heading:
    // errorPage(404, "Not Found", ...) shows "404 Not Found" in each. The detail is escaped
    // separately.
    const QString title = QStringLiteral("%1 %2").arg(status).arg(escape(reason));
    return document(QStringLiteral("<title>%1</title>\n").arg(title),
                    QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n").arg(title, escape(detail)));
}
