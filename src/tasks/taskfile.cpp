/*
 * Stores download task records as INI text, one group per task after a header holding the count.
 * format writes one fixed layout by hand, and parseCanonical reads exactly that layout quickly,
 * refusing any other text; read then falls back to QSettings, which also takes files in other
 * layouts. recordOf turns an XTask into a Record, and write replaces the file through QSaveFile.
 */
#include "taskfile.h"

#include "taskslog.h"
#include "xtask.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>

#include <climits>
#include <cstring>

namespace {

// The text keys in file order; the last four are numbers and a flag.
const char* const TextKeys[] = {"id",       "associateId", "srcUrl",   "url",          "title",
                                "savePath", "tempSavePath", "profileId", "fileName", "thumbFileName"};
// Must equal the length of TextKeys and of the table in textField, whose orders match: format and
// parseRecord both walk them by index.
constexpr int TextKeyCount = 10;

// Index i names the field of TextKeys[i]; i is not checked, so callers stay below TextKeyCount.
QString* textField(TaskFile::Record& r, int i)
{
    QString* fields[] = {&r.id,       &r.associateId,  &r.srcUrl,    &r.url,      &r.title,
                         &r.savePath, &r.tempSavePath, &r.profileId, &r.fileName, &r.thumbFileName};
    return fields[i];
}

const QString& textField(const TaskFile::Record& r, int i)
{
    // The const_cast only reuses the table; nothing is written through it.
    return *textField(const_cast<TaskFile::Record&>(r), i);
}

// Only called after isHexDigit has accepted c, so the last branch covers 'A' to 'F'.
uint hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint(c - '0');
    if (c >= 'a' && c <= 'f')
        return uint(c - 'a' + 10);
    return uint(c - 'A' + 10);
}

// A kind K and index 3 give "K_3", the group of the fourth record.
QString groupName(const QString& kind, int index)
{
    return QStringLiteral("%1_%2").arg(kind).arg(index);
}

bool isHexDigit(ushort ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// A text value in the syntax QSettings writes (and reads back unchanged): a
// text holding a null character wrapped in "@String(...)", a leading "@"
// doubled, backslash escapes for quotes, backslashes and control
// characters, "\x" hex escapes for everything outside printable ASCII (and
// for a hex digit right after such an escape), and double quotes around a
// value with ";", "," or "=" or a blank at either end.
void appendValue(QByteArray& out, const QString& value)
{
    // A leading "@" marks a typed value for QSettings, so a text starting with it is doubled, and
    // one holding a null is wrapped as a typed string.
    QString text = value;
    if (text.contains(QChar::Null))
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    else if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));

    // start marks where this value begins, so that quotes can be put around it alone once it is
    // written.
    const int start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;
    for (const QChar qc : qAsConst(text)) {
        const ushort ch = qc.unicode();
        // Quoting is decided on the raw text; inside quotes these characters are written
        // unescaped.
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // A hex digit right after a \x escape would be read as part of it: "é1" becomes \xe9\x31,
        // and the flag stays set so that later digits are escaped too.
        if (escapeNextIfHexDigit && isHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
        // QSettings reads octal digits after \0, so a following hex digit is escaped the same way.
        case '\0':
            out += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            // Each UTF-16 unit is written in lower-case hex without padding: 0x1 gives \x1, 'é'
            // gives \xe9, and a character outside the BMP becomes two escapes.
            if (ch <= 0x1f || ch >= 0x7f) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHexDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    // A literal space is the only blank that can stand at either end, since every other one is
    // escaped; an empty value gets no quotes.
    if (needsQuotes || (out.size() > start && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A character that appendValue writes as it stands (or the backslash that
// starts an escape).
bool isPlainCharacter(uchar c, bool quoted)
{
    // '"' is never written bare, and ';', ',' and '=' appear bare only inside quotes; the
    // backslash lies in range and passes.
    return c >= 0x20 && c <= 0x7e && c != '"' && (quoted || (c != ';' && c != ',' && c != '='));
}

// The inverse of appendValue for exactly the texts it makes; false for any
// other text.
bool decodeValue(const char* p, int n, QString* out)
{
    bool quoted = false;
    // Quotes count only as a pair at both ends; a lone '"' stays and is then refused as not plain.
    if (n >= 2 && p[0] == '"' && p[n - 1] == '"') {
        quoted = true;
        ++p;
        n -= 2;
    }
    QString text;
    // Most values hold no escape: checked, they convert in one go (thousands
    // of tasks are read while the program starts).
    const bool plain = std::memchr(p, '\\', size_t(n)) == nullptr;
    // In the plain path every byte is checked to be printable ASCII, so the Latin-1 conversion
    // gives the same text.
    if (plain) {
        for (int i = 0; i < n; ++i)
            if (!isPlainCharacter(uchar(p[i]), quoted))
                return false;
        text = QString::fromLatin1(p, n);
    } else {
        text.reserve(n);
    }
    for (int i = 0; !plain && i < n; ++i) {
        const uchar c = uchar(p[i]);
        if (!isPlainCharacter(c, quoted))
            return false;
        if (c != '\\') {
            text += QLatin1Char(char(c));
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the value is refused.
        if (++i >= n)
            return false;
        switch (p[i]) {
        case '0':
            // QSettings reads octal digits after it; this layout escapes them.
            if (i + 1 < n && isHexDigit(uchar(p[i + 1])))
                return false;
            text += QChar(0);
            break;
        case 'a':
            text += QLatin1Char('\a');
            break;
        case 'b':
            text += QLatin1Char('\b');
            break;
        case 'f':
            text += QLatin1Char('\f');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'v':
            text += QLatin1Char('\v');
            break;
        case '"':
        case '\\':
            text += QLatin1Char(p[i]);
            break;
        case 'x': {
            uint value = 0;
            int digits = 0;
            // At most four digits are read, since one UTF-16 unit needs no more: "\xe9" gives
            // 0xe9.
            while (i + 1 < n && isHexDigit(uchar(p[i + 1])) && digits < 4) {
                value = value * 16 + hexValue(p[i + 1]);
                ++i;
                ++digits;
            }
            // QSettings takes every hex digit that follows; a fifth one is
            // not something this layout writes.
            if (digits == 0 || (i + 1 < n && isHexDigit(uchar(p[i + 1]))))
                return false;
            text += QChar(ushort(value));
            break;
        }
        default:
            return false;
        }
    }
    // appendValue quotes any value with a blank at either end, so an unquoted one cannot come from
    // it.
    if (!quoted && (text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '))))
        return false;
    // Undoes the "@" handling of appendValue: "@@a" gives "@a", "@String(x)" gives x (8 is the
    // length of "@String(", 9 adds ")"), and any other leading "@" is a typed value left to
    // QSettings.
    if (text.startsWith(QLatin1String("@@"))) {
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("@String(")) && text.endsWith(QLatin1Char(')'))) {
        text = text.mid(8, text.size() - 9);
    } else if (text.startsWith(QLatin1Char('@'))) {
        return false;
    }
    *out = text;
    return true;
}

bool decodeInteger(const char* p, int n, qint64 low, qint64 high, qint64* out)
{
    // Digits only, with one leading minus and at least one digit after it; 20 characters fit
    // "-9223372036854775808". Text that overflows fails toLongLong, and the value must lie within
    // low..high.
    if (n == 0 || n > 20)
        return false;
    for (int i = 0; i < n; ++i)
        if (!((p[i] >= '0' && p[i] <= '9') || (i == 0 && p[i] == '-' && n > 1)))
            return false;
    bool ok = false;
    const qint64 value = QByteArray::fromRawData(p, n).toLongLong(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

// "true" or "false", as QSettings writes a flag.
bool decodeFlag(const char* p, int n, bool* out)
{
    const QByteArray flag = QByteArray::fromRawData(p, n);
    if (flag != "true" && flag != "false")
        return false;
    *out = flag == "true";
    return true;
}

// Walks the lines of a text.
class Lines
{
public:
    // Holds a reference to the text, which must outlive this walker.
    explicit Lines(const QByteArray& text)
        : m_text(text)
    {
    }
    // The next line without its "\n"; false at the end or for a last line
    // without "\n".
    bool next(const char** line, int* size)
    {
        // A last line without "\n" is never returned, so atEnd stays false and parseCanonical then
        // fails.
        const int end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            return false;
        *line = m_text.constData() + m_pos;
        *size = end - m_pos;
        m_pos = end + 1;
        return true;
    }
    bool atEnd() const { return m_pos == m_text.size(); }
    // Whether the next line starts with `key` and "=", without taking it.
    bool peekKey(const char* key) const
    {
        const int keySize = int(qstrlen(key));
        // The length test makes sure the byte after the key exists before it is read as '='.
        return m_pos + keySize < m_text.size() && qstrncmp(m_text.constData() + m_pos, key, uint(keySize)) == 0
            && m_text.at(m_pos + keySize) == '=';
    }
    // The next line, which must be exactly `expected`.
    bool expect(const QByteArray& expected)
    {
        const char* line = nullptr;
        int size = 0;
        return next(&line, &size) && size == expected.size() && qstrncmp(line, expected.constData(), uint(size)) == 0;
    }
    // The value of the next line, which must start with `key` and "=".
    bool value(const char* key, const char** value, int* size)
    {
        const char* line = nullptr;
        int n = 0;
        const int keySize = int(qstrlen(key));
        // n <= keySize refuses a line of just the key; "key=" gives an empty value.
        if (!next(&line, &n) || n <= keySize || line[keySize] != '=' || qstrncmp(line, key, uint(keySize)) != 0)
            return false;
        *value = line + keySize + 1;
        *size = n - keySize - 1;
        return true;
    }

private:
    const QByteArray& m_text;
    int m_pos = 0;
};

// Reads one record in the exact key order of format; optional keys absent from the text leave
// their fields untouched, and a blank line must close the record.
bool parseRecord(Lines& lines, TaskFile::Record* r)
{
    const char* v = nullptr;
    int n = 0;
    for (int i = 0; i < TextKeyCount; ++i)
        if (!lines.value(TextKeys[i], &v, &n) || !decodeValue(v, n, textField(*r, i)))
            return false;
    qint64 number = 0;
    if (!lines.value("fileSize", &v, &n) || !decodeInteger(v, n, LLONG_MIN + 1, LLONG_MAX, &number))
        return false;
    r->fileSize = number;
    if (!lines.value("duration", &v, &n) || !decodeInteger(v, n, INT_MIN, INT_MAX, &number))
        return false;
    r->duration = int(number);
    if (!lines.value("result", &v, &n) || !decodeInteger(v, n, INT_MIN, INT_MAX, &number))
        return false;
    r->result = int(number);
    if (!lines.value("visible", &v, &n) || !decodeFlag(v, n, &r->visible))
        return false;
    // Files written before "progress" and "resume" existed end here; a
    // failed task's "failReason" and a segmented download's "streamState"
    // come last.
    if (lines.peekKey("progress")) {
        // Progress must lie within -1..100, the range recordOf clamps to.
        if (!lines.value("progress", &v, &n) || !decodeInteger(v, n, -1, 100, &number))
            return false;
        r->progress = int(number);
        bool resume = false;
        if (!lines.value("resume", &v, &n) || !decodeFlag(v, n, &resume))
            return false;
        r->resume = resume ? 1 : 0;
        // "paused" is written only when true, so its absence leaves r->paused as it was.
        if (lines.peekKey("paused") && (!lines.value("paused", &v, &n) || !decodeFlag(v, n, &r->paused)))
            return false;
    }
    if (lines.peekKey("failReason")) {
        if (!lines.value("failReason", &v, &n) || !decodeValue(v, n, &r->failReason))
            return false;
    }
    if (lines.peekKey("streamState")) {
        if (!lines.value("streamState", &v, &n) || !decodeValue(v, n, &r->streamState))
            return false;
    }
    return lines.expect(QByteArray());
}

} // namespace

bool TaskFile::Record::operator==(const Record& o) const
{
    return id == o.id && associateId == o.associateId && srcUrl == o.srcUrl && url == o.url && title == o.title
        && savePath == o.savePath && tempSavePath == o.tempSavePath && profileId == o.profileId
        && fileName == o.fileName && thumbFileName == o.thumbFileName && fileSize == o.fileSize
        && duration == o.duration && result == o.result && visible == o.visible && progress == o.progress
        && resume == o.resume && paused == o.paused && failReason == o.failReason && streamState == o.streamState;
}

TaskFile::Record TaskFile::recordOf(const XTask* task)
{
    Record r;
    r.id = task->id();
    r.associateId = task->associateId();
    r.srcUrl = task->srcUrl();
    r.url = task->url();
    r.title = task->title();
    r.savePath = task->savePath();
    r.tempSavePath = task->tempSavePath();
    r.profileId = task->profileId();
    r.fileName = task->fileName();
    r.thumbFileName = task->thumbFileName();
    r.fileSize = task->fileSize();
    r.duration = task->duration();
    r.result = task->result();
    r.visible = task->visible();
    // Clamped so that parseRecord's range check accepts the value when it is read back.
    r.progress = qBound(-1, task->progress(), 100);
    r.resume = task->resumeWanted() ? 1 : 0;
    r.paused = task->pausedWanted();
    // A fail reason is kept only for a failed task, one with a negative result.
    if (task->result() < 0)
        r.failReason = task->failReasonText();
    r.streamState = task->streamState();
    return r;
}

QList<TaskFile::Record> TaskFile::read(const QString& path, const QString& kind)
{
    QFile file(path);
    // A file that cannot be opened gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Record> records;
    if (parseCanonical(file.readAll(), kind, &records))
        return records;
    // Any text that is not exactly the canonical layout is read again by QSettings, more slowly
    // but tolerating other layouts.
    file.close();
    return readWithSettings(path, kind);
}

bool TaskFile::write(const QString& path, const QString& kind, const QList<Record>& records)
{
    const QByteArray text = format(kind, records);
    // The files hold the user's download history: readable by the user only.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the old file whole; the permissions are set before any data goes in.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) || file.write(text) != text.size()
        || !file.commit()) {
        qCWarning(lcTasks) << "cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

QByteArray TaskFile::format(const QString& kind, const QList<Record>& records)
{
    QByteArray out;
    // Reserves about 640 bytes a record; this is only capacity, and the text may grow beyond it.
    out.reserve(64 + records.size() * 640);
    // The header is the kind group with the count, then a blank line, as parseCanonical expects.
    out += '[' + kind.toLatin1() + "]\ncount=" + QByteArray::number(records.size()) + "\n\n";
    for (int i = 0; i < records.size(); ++i) {
        const Record& r = records.at(i);
        out += '[' + groupName(kind, i).toLatin1() + "]\n";
        for (int k = 0; k < TextKeyCount; ++k) {
            out += TextKeys[k];
            out += '=';
            appendValue(out, textField(r, k));
            out += '\n';
        }
        out += "fileSize=" + QByteArray::number(r.fileSize) + '\n';
        out += "duration=" + QByteArray::number(r.duration) + '\n';
        out += "result=" + QByteArray::number(r.result) + '\n';
        out += r.visible ? "visible=true\n" : "visible=false\n";
        // A negative resume leaves out progress, resume and paused, the layout of older files that
        // parseRecord still accepts.
        if (r.resume >= 0) {
            out += "progress=" + QByteArray::number(r.progress) + '\n';
            out += r.resume > 0 ? "resume=true\n" : "resume=false\n";
            if (r.paused)
                out += "paused=true\n";
        }
        // Empty fail reasons and stream states are left out, matching the optional tail of
        // parseRecord.
        if (!r.failReason.isEmpty()) {
            out += "failReason=";
            appendValue(out, r.failReason);
            out += '\n';
        }
        if (!r.streamState.isEmpty()) {
            out += "streamState=";
            appendValue(out, r.streamState);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

bool TaskFile::parseCanonical(const QByteArray& text, const QString& kind, QList<Record>* records)
{
    records->clear();
    Lines lines(text);
    const QByteArray kindBytes = kind.toLatin1();
    const char* v = nullptr;
    int n = 0;
    qint64 count = 0;
    // The header must match the output of format exactly, byte for byte.
    if (!lines.expect('[' + kindBytes + ']') || !lines.value("count", &v, &n)
        || !decodeInteger(v, n, 0, INT_MAX, &count) || !lines.expect(QByteArray())) {
        return false;
    }
    QList<Record> parsed;
    // The reservation is capped by the text's size, so a huge count in a damaged file reserves
    // little before parsing fails.
    parsed.reserve(int(qMin<qint64>(count, text.size() / 64 + 1)));
    for (int i = 0; i < count; ++i) {
        Record r;
        // Groups must follow in order, numbered 0 to count - 1.
        if (!lines.expect('[' + kindBytes + '_' + QByteArray::number(i) + ']') || !parseRecord(lines, &r))
            return false;
        parsed.append(r);
    }
    // Bytes after the last record make the text non-canonical.
    if (!lines.atEnd())
        return false;
    // A group without an id ends the file, as in any other layout.
    for (int i = 0; i < parsed.size(); ++i) {
        if (parsed.at(i).id.isEmpty()) {
            // Everything from the first record without an id on is dropped.
            parsed.erase(parsed.begin() + i, parsed.end());
            break;
        }
    }
    *records = parsed;
    return true;
}

QList<TaskFile::Record> TaskFile::readWithSettings(const QString& path, const QString& kind)
{
    // Keys missing from a group get defaults here instead of failing, and a file QSettings partly
    // cannot read is still used after a warning.
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        qCWarning(lcTasks) << "unreadable lines in" << path;
    const int count = ini.value(kind + QStringLiteral("/count"), 0).toInt();
    QList<Record> records;
    for (int i = 0; i < count; ++i) {
        ini.beginGroup(groupName(kind, i));
        Record r;
        r.id = ini.value(QStringLiteral("id")).toString();
        // As in parseCanonical, the first group without an id ends the list.
        if (r.id.isEmpty()) {
            ini.endGroup();
            break;
        }
        // k starts at 1 because the id is already read.
        for (int k = 1; k < TextKeyCount; ++k)
            *textField(r, k) = ini.value(QLatin1String(TextKeys[k])).toString();
        r.fileSize = ini.value(QStringLiteral("fileSize")).toLongLong();
        r.duration = ini.value(QStringLiteral("duration")).toInt();
        r.result = ini.value(QStringLiteral("result")).toInt();
        r.visible = ini.value(QStringLiteral("visible"), false).toBool();
        r.progress = qBound(-1, ini.value(QStringLiteral("progress")).toInt(), 100);
        // resume keeps the Record's default unless the key is present.
        if (ini.contains(QStringLiteral("resume")))
            r.resume = ini.value(QStringLiteral("resume")).toBool() ? 1 : 0;
        r.paused = ini.value(QStringLiteral("paused"), false).toBool();
        r.failReason = ini.value(QStringLiteral("failReason")).toString();
        r.streamState = ini.value(QStringLiteral("streamState")).toString();
        ini.endGroup();
        records.append(r);
    }
    return records;
}
