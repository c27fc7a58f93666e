/*
 * Opens a file with the desktop's default application in two steps. play() runs lookUp on a worker
 * thread, which checks the file and asks GIO for a default application for its guessed content
 * type. When the watcher finishes, open() runs back on the opener's thread, asks the desktop
 * services to open the file and emits played with the outcome. The watcher is parented to the
 * opener and deleted once its result is read.
 */
#include "playeropener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

// GLib's headers use "signals" as a name.
#undef signals
#include <gio/gio.h>
// Restores Qt's signals keyword for the code after the GLib header.
#define signals Q_SIGNALS

namespace {

// The type of a file as the desktop's launchers see it: from its name and
// its first bytes.
QByteArray contentType(const QString& fileName)
{
    QByteArray head;
    QFile file(fileName);
    // An unreadable file leaves the head empty, so the guess rests on the name alone.
    if (file.open(QIODevice::ReadOnly))
        head = file.read(4096);
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(QFile::encodeName(fileName).constData(),
                                       reinterpret_cast<const guchar*>(head.constData()), gsize(head.size()), &uncertain);
    const QByteArray result(type);
    g_free(type);
    return result;
}

} // namespace

PlayerOpener::PlayerOpener(QObject* parent)
    : QObject(parent)
{
}

PlayerOpener::Outcome PlayerOpener::lookUp(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return FileMissing;
    const QByteArray type = contentType(fileName);
    // No content type means no lookup; the application found is only checked for, then released.
    GAppInfo* app = type.isEmpty() ? nullptr : g_app_info_get_default_for_type(type.constData(), FALSE);
    if (!app)
        return NoPlayer;
    g_object_unref(app);
    return Opened;
}

QString PlayerOpener::problemText(const QString& fileName, Outcome outcome)
{
    switch (outcome) {
    case FileMissing:
        return tr("The file does not exist.");
    case NoPlayer:
        return tr("No program to play \"%1\" is available. Please install a video player.")
            .arg(QFileInfo(fileName).fileName());
    case Opened:
        break;
    }
    return QString();
}

void PlayerOpener::play(const QString& fileName)
{
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher, fileName] {
        watcher->deleteLater();
        open(fileName, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&PlayerOpener::lookUp, fileName));
}

void PlayerOpener::open(const QString& fileName, Outcome found)
{
    // The desktop services may still refuse (no launcher at all).
    if (found == Opened && !QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        found = NoPlayer;
    emit played(fileName, found);
}
