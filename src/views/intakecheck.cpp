/*
 * Turns addresses, output folders and lists of files into the messages the user sees before a task
 * is made. addressProblem asks any-site capture first, then names the site. The folder checks walk
 * a new folder up to its nearest existing ancestor to learn whether its file system is mounted
 * read-only. confirmOutputFolder reports a bad folder, then weighs free disk space against the
 * task preference and asks the user.
 */
#include "intakecheck.h"

#include "anysitecapture.h"
#include "messagetext.h"
#include "sitecatalogue.h"
#include "xpref_task.h"

#include "wfmessagebox.h"
#include "wfpref.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/statvfs.h>

namespace {

const int kNamedFilesMax = 10;

// The folder itself, or the nearest ancestor that exists when it is new.
QString nearestExisting(const QString& folder)
{
    // Climbs one level at a time, e.g. /a/b/new to /a/b; returns empty when the top is reached
    // without finding one.
    QString dir = QDir::cleanPath(folder);
    while (!QFileInfo::exists(dir)) {
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            return QString();
        dir = parent;
    }
    return dir;
}

bool mountedReadOnly(const QString& path)
{
    struct statvfs fs;
    // When statvfs fails, for example on the empty path nearestExisting can give, the folder is
    // not counted as read-only here.
    if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
}

QString productName()
{
    return WfPref::instance()->product_name();
}

} // namespace

QString IntakeCheck::addressProblem(const QString& address)
{
    const QString text = address.trimmed();
    // Video pages of the served sites, and with "Find videos on any site" on,
    // any web page or media address.
    if (AnySiteCapture::acceptsAddress(text))
        return QString();
    // Order matters: an unknown site gives the invalid-link text, a video page of an unserved site
    // the unsupported text, and a site with an icon path the not-a-video-page text.
    const QString site = siteNameOf(text);
    if (site.isEmpty())
        return tr("Invalid download link. Cannot create downloading task.");
    if (isVideoPageUrl(text))
        return tr("Videos of %1 cannot be downloaded: the site is not supported.").arg(site);
    if (!siteIconPath(text).isEmpty())
        return tr("This page of %1 is not a video page. Please enter the address of a video.").arg(site);
    return tr("%1 is not a supported video site.").arg(site);
}

QString IntakeCheck::outputFolderProblem(const QString& folder)
{
    const QString path = QDir::fromNativeSeparators(folder.trimmed());
    if (path.isEmpty())
        return tr("No output folder is set. Please choose a folder for the files.");
    QString checked = path;
    if (!isValidSaveDir(checked) || mountedReadOnly(nearestExisting(checked)))
        return tr("The output folder \"%1\" cannot be written. Please choose another folder.")
            .arg(QDir::toNativeSeparators(path));
    return QString();
}

bool IntakeCheck::confirmOutputFolder(const QString& folder, QWidget* parent)
{
    const QString problem = outputFolderProblem(folder);
    if (!problem.isEmpty()) {
        WfMessageBox::alert(messageText(problem), productName(), parent, true);
        return false;
    }
    const qint64 freeMB = freeDiskSpaceMB(folder);
    // Only a threshold below the free space passes silently; an equal or larger one asks, e.g. a
    // limit of 500 with 500 MB free asks.
    if (XPref_Task::instance()->diskLimitWriteSize() < freeMB)
        return true;
    const QString text = tr("Only %1 are free on the disk of the output folder \"%2\". "
                            "Do you want to add the task(s) anyway?")
                             .arg(formatSize(freeMB * 1048576), QDir::toNativeSeparators(folder.trimmed()));
    return WfMessageBox::question(messageText(text), productName(), QMessageBox::Yes | QMessageBox::No, parent,
                                  QMessageBox::No, true)
        == QMessageBox::Yes;
}

QString IntakeCheck::notVideoFilesText(const QStringList& fileNames)
{
    if (fileNames.size() == 1)
        return tr("\"%1\" is not a video file and cannot be converted.").arg(fileNames.first());
    // With 13 names the first ten are listed, then "and 3 more".
    QString list = fileNames.mid(0, kNamedFilesMax).join(QLatin1Char('\n'));
    if (fileNames.size() > kNamedFilesMax)
        list += QLatin1Char('\n') + tr("and %1 more").arg(fileNames.size() - kNamedFilesMax);
    return tr("These files are not video files and cannot be converted:") + QLatin1Char('\n') + list;
}
