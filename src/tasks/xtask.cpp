/*
 * Implements the common task record: making and checking ids, setters that announce each real
 * change through dataChanged, display texts for status, result and failure, and moving the output
 * file when its title or folder changes. A title or folder setter first announces its field, then
 * calls renameOutput or moveOutput, which by default lead to relocateOutput. relocateOutput asks
 * uniqueFilePath for a free name, moves the file, and records the new name through setFileName,
 * which announces FILE_NAME_CHANGED. The default start, pause, stop and removeFiles do nothing.
 */
#include "xtask.h"

#include "filenamefitter.h"
#include "sitecatalogue.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

XTask::XTask()
    : m_id(generateId())
{
}

XTask::XTask(const QString& id)
    : m_id(isValidId(id) ? id : generateId())
{
    // m_id differs from the argument only when the stored id was refused and a new one was
    // generated.
    if (m_id != id)
        qWarning().noquote() << "XTask: the id" << id << "breaks the id rule; the task gets" << m_id;
}

namespace {

// Consumes `min` to `max` characters of `kind` (ASCII digits, or hexadecimal
// digits when `hex`) at `*pos`; false when there are fewer than `min`.
bool skipRun(const QString& text, int* pos, int min, int max, bool hex)
{
    // The run stops at `max` even when more digits follow. A first run of 20 digits is cut at 19,
    // so the next skipChar('_') meets a digit and the id fails.
    int n = 0;
    while (n < max && *pos < text.size()) {
        const ushort c = text.at(*pos).unicode();
        const bool digit = c >= '0' && c <= '9';
        const bool letter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!digit && !letter)
            break;
        ++*pos;
        ++n;
    }
    return n >= min;
}

bool skipChar(const QString& text, int* pos, char c)
{
    if (*pos >= text.size() || text.at(*pos) != QLatin1Char(c))
        return false;
    ++*pos;
    return true;
}

} // namespace

// Read by hand: every restored task checks its id twice at start, and a
// pattern match cost more than the rest of making the task.
bool XTask::isValidId(const QString& id)
{
    // The runs are checked in order: seconds (1–19 digits), '_', counter (5–10 digits), '_', '{'
    // and 8 hex digits, three groups of '-' with 4 hex digits, '-' with 12 hex digits, then '}'.
    // For example, "12_00001_{" followed by hex groups of 8-4-4-4-12 and "}" passes. Any text
    // after the '}' fails the final pos check.
    int pos = 0;
    bool ok = skipRun(id, &pos, 1, 19, false) && skipChar(id, &pos, '_') && skipRun(id, &pos, 5, 10, false)
        && skipChar(id, &pos, '_') && skipChar(id, &pos, '{') && skipRun(id, &pos, 8, 8, true);
    for (int i = 0; ok && i < 3; ++i)
        ok = skipChar(id, &pos, '-') && skipRun(id, &pos, 4, 4, true);
    ok = ok && skipChar(id, &pos, '-') && skipRun(id, &pos, 12, 12, true) && skipChar(id, &pos, '}');
    return ok && pos == id.size();
}

XTask::~XTask() = default;

// "<seconds since 1970>_<5-digit run counter>_<braced UUID>": ordered by
// creation time first, unique within a second through the counter, and unique
// across runs through the UUID.
QString XTask::generateId()
{
    static QAtomicInt counter;
    // fetchAndAddOrdered returns the value before the increment, so the first id of a run gets 1,
    // padded to "00001". The counter is shared by all threads. Past 99999 the field grows beyond 5
    // digits, which the id rule allows up to 10.
    const int n = counter.fetchAndAddOrdered(1) + 1;
    return QStringLiteral("%1_%2_%3")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(n, 5, 10, QLatin1Char('0'))
        .arg(QUuid::createUuid().toString());
}

void XTask::setAssociateId(const QString& id)
{
    // Unchanged values return early, so listeners hear only of real changes; most of the setters
    // below follow the same pattern.
    if (m_associateId == id)
        return;
    m_associateId = id;
    emit dataChanged(this, ASSOCIATE_ID_CHANGED);
}

void XTask::setSrcUrl(const QString& url)
{
    // Unlike the other field setters, this one emits no dataChanged.
    m_srcUrl = url;
}

void XTask::setUrl(const QString& url)
{
    // The address of a task is given once; a restart keeps the same object.
    if (!m_url.isEmpty())
        return;
    m_url = url;
    emit dataChanged(this, URL_CHANGED);
}

void XTask::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit dataChanged(this, TITLE_CHANGED);
    // The signal goes out before the file moves, so listeners see the new title while the file
    // still has its old name; the later setFileName announces the move.
    renameOutput();
}

void XTask::setSavePath(const QString& path)
{
    // An empty path is ignored, so the save folder cannot be cleared. Clearing the temporary
    // folder, by contrast, makes uniqueFilePath fall back to the save folder.
    if (path.isEmpty() || m_savePath == path)
        return;
    m_savePath = path;
    emit dataChanged(this, SAVE_PATH_CHANGED);
    moveOutput();
}

void XTask::setTempSavePath(const QString& path)
{
    if (m_tempSavePath == path)
        return;
    m_tempSavePath = path;
    emit dataChanged(this, TEMP_SAVE_PATH_CHANGED);
    moveOutput();
}

void XTask::setProfileId(const QString& id)
{
    if (m_profileId == id)
        return;
    m_profileId = id;
    emit dataChanged(this, PROFILE_ID_CHANGED);
}

void XTask::setFileName(const QString& fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit dataChanged(this, FILE_NAME_CHANGED);
}

void XTask::setThumbFileName(const QString& fileName)
{
    if (m_thumbFileName == fileName)
        return;
    m_thumbFileName = fileName;
    emit dataChanged(this, THUMB_FILE_NAME_CHANGED);
}

void XTask::setDuration(int seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    emit dataChanged(this, DURATION_CHANGED);
}

void XTask::setFileSize(qint64 bytes)
{
    if (m_fileSize == bytes)
        return;
    m_fileSize = bytes;
    emit dataChanged(this, FILE_SIZE_CHANGED);
}

void XTask::setProgress(int percent)
{
    if (m_progress == percent)
        return;
    m_progress = percent;
    emit dataChanged(this, PROGRESS_CHANGED);
}

void XTask::setResult(int result)
{
    if (m_result == result)
        return;
    m_result = result;
    // A new result drops the failure text restored from the task file, so that old text does not
    // outlive the new outcome.
    m_storedFailReason.clear();
    emit dataChanged(this, RESULT_CHANGED);
}

void XTask::setFailReason(FAIL_REASON reason, int httpStatus)
{
    // The status is kept only with HTTP_STATUS. For example, (NO_DATA, 404) becomes (NO_DATA, 0),
    // so a repeat of it is not announced again.
    if (reason != HTTP_STATUS)
        httpStatus = 0;
    if (m_failReason == reason && m_failStatus == httpStatus)
        return;
    m_storedFailReason.clear();
    m_failReason = reason;
    m_failStatus = httpStatus;
    emit dataChanged(this, RESULT_CHANGED);
}

QString XTask::failReasonText() const
{
    // Without a live reason, the text restored from the task file is shown; it is empty when there
    // was none. The folder is chosen the same way uniqueFilePath chooses it.
    if (m_failReason == NO_REASON)
        return m_storedFailReason;
    const QString folder = m_tempSavePath.isEmpty() ? m_savePath : m_tempSavePath;
    return failReasonText(m_failReason, m_failStatus, QDir::toNativeSeparators(folder));
}

QString XTask::failReasonText(FAIL_REASON reason, int httpStatus, const QString& folder)
{
    switch (reason) {
    case NO_REASON:
        return QString();
    case HTTP_STATUS:
        // 404 and 410 read as not found, 401 and 403 as forbidden, and 500 or above as a server
        // error. Any other status, for example 400 or 429, gets the general refusal text.
        if (httpStatus == 404 || httpStatus == 410)
            return QCoreApplication::translate("XTask", "The server does not have the video (HTTP %1: not found).").arg(httpStatus);
        if (httpStatus == 401 || httpStatus == 403)
            return QCoreApplication::translate("XTask", "The server refused the video (HTTP %1: forbidden).").arg(httpStatus);
        if (httpStatus >= 500)
            return QCoreApplication::translate("XTask", "The server failed (HTTP %1: server error).").arg(httpStatus);
        return QCoreApplication::translate("XTask", "The server refused the request (HTTP %1).").arg(httpStatus);
    case TOO_MANY_REDIRECTS:
        return QCoreApplication::translate("XTask", "The server redirected too many times.");
    case REDIRECT_REFUSED:
        return QCoreApplication::translate("XTask", "The server redirected to an address that is not a web address.");
    case NO_DATA:
        return QCoreApplication::translate("XTask", "No data arrived for too long.");
    case RETRIES_USED_UP:
        return QCoreApplication::translate("XTask", "The transfer broke off too often; the partial file is kept.");
    case BAD_RANGE:
        return QCoreApplication::translate("XTask", "The server's partial answers do not fit the file; the partial file is kept.");
    case CONNECTION_FAILED:
        return QCoreApplication::translate("XTask", "The connection to the server failed.");
    case DISK_FULL:
        return QCoreApplication::translate("XTask", "The disk is full.");
    case FOLDER_NOT_WRITABLE:
        return QCoreApplication::translate("XTask", "The folder cannot be written: %1").arg(folder);
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

void XTask::setStatus(TASK_STATUS status)
{
    if (m_status == status)
        return;
    // The old status is captured first so that statusChanged can carry both states. statusChanged
    // is emitted before the general dataChanged.
    const TASK_STATUS old = m_status;
    m_status = status;
    emit statusChanged(this, old, status);
    emit dataChanged(this, STATUS_CHANGED);
}

void XTask::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit dataChanged(this, VISIBLE_CHANGED);
}

void XTask::setRemoved(bool removed)
{
    // Set even when unchanged, and never announced.
    m_removed = removed;
}

QString XTask::statusText() const
{
    return statusText(m_status, m_result);
}

QString XTask::statusIconName() const
{
    return statusIconName(m_status, m_result);
}

QString XTask::statusText(TASK_STATUS status, int result)
{
    switch (status) {
    case WAITING:
        return QCoreApplication::translate("XTaskModel", "Waiting...");
    case CAPTURING:
        return QCoreApplication::translate("XTaskModel", "Capturing URL...");
    case DOWNLOADING:
        return QCoreApplication::translate("XTaskModel", "Downloading...");
    case CONVERTING:
        return QCoreApplication::translate("XTaskModel", "Converting...");
    case PAUSED:
        return QCoreApplication::translate("XTaskModel", "Paused");
    case STOPPED:
        break;
    }
    // Only a stopped task depends on its result: 0 means stopped, a positive value finished, and a
    // negative value shows errorText.
    if (result == 0)
        return QCoreApplication::translate("XTaskModel", "Stopped");
    if (result > 0)
        return QCoreApplication::translate("XTaskModel", "Finished");
    return errorText(result);
}

QString XTask::statusIconName(TASK_STATUS status, int result)
{
    switch (status) {
    case WAITING:
        return QStringLiteral("task_wait.png");
    case CAPTURING:
    case DOWNLOADING:
        return QStringLiteral("task_download.png");
    case CONVERTING:
        return QStringLiteral("task_convert.png");
    case PAUSED:
        return QStringLiteral("task_pause.png");
    case STOPPED:
        break;
    }
    if (result == 0)
        return QStringLiteral("task_stop.png");
    return result > 0 ? QStringLiteral("task_done.png") : QStringLiteral("task_error.png");
}

QString XTask::errorText(int result)
{
    switch (result) {
    case -994:
        return QCoreApplication::translate("XTaskModel", "Conversion failed!");
    case -990:
        return QCoreApplication::translate("XTaskModel", "Protected by DRM!");
    case -991:
        return QCoreApplication::translate("XTaskModel", "Unsupported stream!");
    case -992:
        return QCoreApplication::translate("XTaskModel", "Joining the stream failed!");
    case -995:
    case -996:
    case -997:
        return QCoreApplication::translate("XTaskModel", "Reading/writing to file failed!");
    case -1995:
    case -1998:
        return QCoreApplication::translate("XTaskModel", "Login failed!");
    default:
        break;
    }
    // The listed codes have messages of their own; every other negative code reads as a network
    // error, and 0 or a positive code gives an empty text.
    return result < 0 ? QCoreApplication::translate("XTaskModel", "Network error!") : QString();
}

void XTask::removeFiles()
{
}

int XTask::start()
{
    // Base defaults: these do nothing and report 0.
    return 0;
}

int XTask::pause()
{
    return 0;
}

int XTask::stop()
{
    return 0;
}

QString XTask::uniqueFilePath(const QString& ext)
{
    // An empty result tells relocateOutput there is nowhere to move. The temporary folder takes
    // precedence over the save folder.
    const QString folder = m_tempSavePath.isEmpty() ? m_savePath : m_tempSavePath;
    if (folder.isEmpty() || m_title.isEmpty() || ext.isEmpty())
        return QString();
    QDir().mkpath(folder);

    QString base = cleanFileName(m_title);
    // If the title cleans to nothing, the id serves as the name; the id rule limits it to digits,
    // hex letters, '_', '-' and braces.
    if (base.isEmpty())
        base = m_id;
    // The output itself does not block its own name: a rename to a title
    // that cleans to the same base keeps the file where it is.
    const QString self = QFileInfo(m_fileName).absoluteFilePath();
    const auto isFree = [&self](const QString& path) {
        return !QFileInfo::exists(path) || QFileInfo(path).absoluteFilePath() == self;
    };

    const QString dotExt = QLatin1Char('.') + ext;
    QString candidate = folder + QLatin1Char('/') + FileNameFitter::fit(base, dotExt);
    // The plain name is tried first, then "-1", "-2" and so on before the extension. For example,
    // if "a.mp4" belongs to another file, the next candidate is "a-1.mp4".
    for (int n = 1; !isFree(candidate); ++n) {
        const QString tail = QStringLiteral("-%1").arg(n) + dotExt;
        candidate = folder + QLatin1Char('/') + FileNameFitter::fit(base, tail);
    }
    return candidate;
}

void XTask::renameOutput()
{
    relocateOutput();
}

void XTask::moveOutput()
{
    relocateOutput();
}

// After a title or folder change the output follows to the name that
// uniqueFilePath gives. The recorded file name changes only when the file was
// moved (or there is no file yet), so a failed move never loses track of it.
void XTask::relocateOutput()
{
    // Without a recorded file there is nothing to follow.
    if (m_fileName.isEmpty())
        return;
    const QString newPath = uniqueFilePath(fileSuffix(m_fileName));
    if (newPath.isEmpty() || newPath == m_fileName)
        return;
    // A name with no file on disk yet is simply renamed. An existing file whose move fails keeps
    // its old recorded name.
    if (QFileInfo::exists(m_fileName) && !relocateFile(m_fileName, newPath))
        return;
    setFileName(newPath);
}

bool XTask::relocateFile(const QString& oldPath, const QString& newPath)
{
    // QFile::rename moves within a file system and otherwise copies and then
    // removes the original; when the copy or the removal fails it removes the
    // partial copy, so the old file stays complete.
    QFile file(oldPath);
    if (file.rename(newPath))
        return true;
    // The failure is only logged; the caller keeps the old path.
    qWarning() << "cannot move" << oldPath << "to" << newPath << ":" << file.errorString();
    return false;
}

bool XTask::isRunningStatus(TASK_STATUS status)
{
    return status == CAPTURING || status == DOWNLOADING || status == CONVERTING;
}
