/*
 * Keeps the application's key/value preferences in one process-wide instance backed by an INI-like
 * file, plus product settings taken from a product configuration file. Reads resolve the file
 * name, load the file lazily on first use and answer from an in-memory map. setValue updates the
 * map and marks it dirty, then either writes at once or restarts a single-shot timer so that a
 * burst of changes becomes one write. Values that cannot be decoded are kept as raw text and
 * written back unchanged. A recursive mutex guards the maps, and pending changes are written by
 * sync on aboutToQuit, when the timer fires and when the holder is destroyed at exit.
 */
#include "wfpref.h"

#include "wf.h"
#include "wflog.h"
#include "wfprefformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Earlier versions kept the store with the data; it moves once to the
// configuration folder. A store already there wins, and the old file is
// then left alone.
void moveOldStore(const QString& oldName, const QString& newName)
{
    // Nothing happens when the new file exists or the old path is not a regular file. A failed
    // copy leaves the old file in place.
    if (QFileInfo::exists(newName) || !QFileInfo(oldName).isFile())
        return;
    if (QFile::rename(oldName, newName))
        return;
    // Another file system: copy, then remove the old file.
    if (QFile::copy(oldName, newName))
        QFile::remove(oldName);
    else
        qCWarning(lcWfPref) << "cannot move the preference store from" << oldName << "to" << newName;
}


const char kGroup[] = "Preferences";
const char kSkinKey[] = "Wf_Skin";
const char kDefaultSkin[] = "native";

// Values used when the product configuration file lacks a key.
const struct { const char* key; const char* value; } kProductDefaults[] = {
    {"product_name", "Tavrio"},
    {"product_codename", "tavrio_online_youtube"},
    {"company_title", "Tavrio Project"},
    {"default_profile", "ipod"},
    {"registry_key", "Tavrio"},
};

// Because the types must match, an int 1 replacing a bool true counts as a change and is rewritten
// with the new type tag.
bool sameValue(const QVariant& a, const QVariant& b)
{
    return a.userType() == b.userType() && a == b;
}

} // namespace

// Owns the process-wide store; writes pending changes when the process ends.
struct WfPrefHolder
{
    WfPref* pref = new WfPref;
    ~WfPrefHolder()
    {
        pref->sync();
        delete pref;
    }
};

// Created on the first call. The holder's static destructor also syncs and deletes it at exit.
WfPref* WfPref::instance()
{
    static WfPrefHolder holder;
    return holder.pref;
}

WfPref::WfPref()
    : m_mutex(new QMutex(QMutex::Recursive)) // standard folders read the product name while the store loads
{
    loadProduct();
    // The aboutToQuit hook is connected only if an application object exists when the store is
    // first created. Otherwise only the holder's destructor writes pending changes.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { sync(); });
    }
}

WfPref::~WfPref()
{
    delete m_mutex;
}

// Defaults go in first and file entries override them. Empty or whitespace-only values in the
// [Product] group are skipped, so the default survives. If the file cannot be read, only the
// defaults remain.
void WfPref::loadProduct()
{
    const QString env = qEnvironmentVariable("WF_PRODUCT_CONFIG");
    m_productFile = env.isEmpty() ? Wf::appDirPath() + QStringLiteral("/product.ini") : env;
    for (const auto& d : kProductDefaults)
        m_product.insert(QString::fromLatin1(d.key), QString::fromLatin1(d.value));

    if (!QFileInfo(m_productFile).isReadable()) {
        qCWarning(lcWfPref) << "product configuration not readable:" << m_productFile;
        return;
    }
    QSettings ini(m_productFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Product"));
    const QStringList keys = ini.childKeys();
    for (const QString& key : keys) {
        const QString v = ini.value(key).toString().trimmed();
        if (!v.isEmpty())
            m_product.insert(key, v);
    }
}

QString WfPref::productValue(const QString& key) const
{
    QMutexLocker lock(m_mutex);
    return m_product.value(key);
}

void WfPref::setProductValue(const QString& key, const QString& value)
{
    QMutexLocker lock(m_mutex);
    m_product.insert(key, value);
}

QString WfPref::productConfigFile() const { return m_productFile; }
QString WfPref::product_name() const { return productValue(QStringLiteral("product_name")); }
QString WfPref::product_codename() const { return productValue(QStringLiteral("product_codename")); }
QString WfPref::company_title() const { return productValue(QStringLiteral("company_title")); }
QString WfPref::default_profile() const { return productValue(QStringLiteral("default_profile")); }
QString WfPref::registry_key() const { return productValue(QStringLiteral("registry_key")); }

QString WfPref::skinName() const
{
    const QString name = value(QLatin1String(kSkinKey)).toString();
    // Names that contain '/' or start with '.' are rejected, which keeps the skin to one folder
    // directly under skins. A name with no style.qss also falls back to the default skin.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return QString::fromLatin1(kDefaultSkin);
    if (!QFileInfo::exists(Wf::appDirPath() + QStringLiteral("/skins/") + name + QStringLiteral("/style.qss")))
        return QString::fromLatin1(kDefaultSkin);
    return name;
}

QString WfPref::skinDir() const
{
    return Wf::appDirPath() + QStringLiteral("/skins/") + skinName();
}

void WfPref::setTanslucentWhenSkin(bool on) { m_translucent = on; }
bool WfPref::tanslucentWhenSkin() const { return m_translucent; }

// Computed once. The path is built outside the lock; if two threads race, the first to store a
// name keeps it. The older store is moved before the name is stored, so the first load already
// sees the moved file.
void WfPref::resolveFileName() const
{
    {
        QMutexLocker lock(m_mutex);
        if (!m_fileName.isEmpty())
            return;
    }
    // The folders ask for product values, which take the lock.
    const QString name = Wf::appConfigPath() + QStringLiteral("/preferences.ini");
    moveOldStore(Wf::appDataPath() + QStringLiteral("/preferences.ini"), name);
    QMutexLocker lock(m_mutex);
    if (m_fileName.isEmpty())
        m_fileName = name;
}

QString WfPref::fileName() const
{
    resolveFileName();
    QMutexLocker lock(m_mutex);
    return m_fileName;
}

// Pending changes go to the old file first. The cache is then cleared, and the new file loads on
// the next read; an empty name makes the next access fall back to the default path.
void WfPref::setFileName(const QString& fileName)
{
    sync();
    QMutexLocker lock(m_mutex);
    m_fileName = fileName;
    m_loaded = false;
    m_values.clear();
    m_rawLines.clear();
}

// Unsaved changes are discarded, not written.
void WfPref::reload()
{
    QMutexLocker lock(m_mutex);
    m_loaded = false;
    m_dirty = false;
    m_values.clear();
    m_rawLines.clear();
}

void WfPref::setWriteDelay(int ms) { m_writeDelay = qMax(0, ms); }

void WfPref::ensureLoaded() const
{
    if (!m_loaded)
        loadLocked();
}

// Callers hold the mutex. m_loaded is set first, so a missing or unreadable file counts as an
// empty, loaded store and is not retried on every read.
void WfPref::loadLocked() const
{
    m_loaded = true;
    QFile file(m_fileName); // resolved by the caller, before it took the lock
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcWfPref) << "cannot read" << m_fileName << file.errorString();
        return;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inGroup = false;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        const QString trimmed = line.trimmed();
        // Blank and comment lines are not kept, so the next write drops them.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Only entries under [Preferences] are read; any other header stops reading until the
            // next [Preferences].
            inGroup = trimmed.mid(1, trimmed.size() - 2) == QLatin1String(kGroup);
            continue;
        }
        // The value after '=' is not trimmed. Example: "Wf_Skin=string:dark" gives the key Wf_Skin
        // and the string "dark".
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq <= 0) {
            qCWarning(lcWfPref) << m_fileName << "line" << lineNo << "ignored";
            continue;
        }
        const QString key = WfPrefFormat::decodeKey(line.left(eq).trimmed());
        const QString text = line.mid(eq + 1);
        QVariant v;
        // A later line for the same key replaces the earlier one, and each key lives in only one
        // of the two maps.
        if (WfPrefFormat::decodeValue(text, &v)) {
            m_values.insert(key, v);
            m_rawLines.remove(key);
        } else {
            qCWarning(lcWfPref) << m_fileName << "line" << lineNo << "unreadable value for" << key << "- kept as is";
            m_rawLines.insert(key, text);
            m_values.remove(key);
        }
    }
}

QVariant WfPref::value(const QString& key, const QVariant& def) const
{
    resolveFileName();
    QMutexLocker lock(m_mutex);
    ensureLoaded();
    auto it = m_values.constFind(key);
    // A key held only as a raw line is not found here, so def is returned.
    return it == m_values.constEnd() ? def : it.value();
}

bool WfPref::contains(const QString& key) const
{
    resolveFileName();
    QMutexLocker lock(m_mutex);
    ensureLoaded();
    return m_values.contains(key);
}

QStringList WfPref::keys() const
{
    resolveFileName();
    QMutexLocker lock(m_mutex);
    ensureLoaded();
    return m_values.keys();
}

// An invalid QVariant removes the key. With flush, the file is written under the lock whenever
// anything is unsaved, even if this call changed nothing. valueChanged is emitted after the lock
// is released and only on a real change.
void WfPref::setValue(const QString& key, const QVariant& value, bool flush)
{
    if (key.isEmpty())
        return;
    resolveFileName();
    bool changed = false;
    {
        QMutexLocker lock(m_mutex);
        ensureLoaded();
        if (!value.isValid()) {
            changed = m_values.remove(key) > 0 || m_rawLines.remove(key) > 0;
        } else {
            auto it = m_values.find(key);
            if (it == m_values.end() || !sameValue(it.value(), value)) {
                m_values.insert(key, value);
                changed = true;
            }
            // Setting a key that existed only as a raw line also counts as a change, so the
            // unreadable text is replaced.
            changed = m_rawLines.remove(key) > 0 || changed;
        }
        if (changed)
            m_dirty = true;
        if (flush && m_dirty) {
            writeLocked();
        }
    }
    if (changed) {
        if (!flush)
            scheduleWrite();
        emit valueChanged(key);
    }
}

void WfPref::remove(const QString& key)
{
    setValue(key, QVariant());
}

// Calls from other threads are queued to the store's thread, which owns the timer. Each call
// restarts the single-shot timer: with a 500 ms delay, changes at 0 and 300 ms give one write at
// about 800 ms.
void WfPref::scheduleWrite()
{
    if (!QCoreApplication::instance())
        return; // written by sync() at exit
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { scheduleWrite(); }, Qt::QueuedConnection);
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { sync(); });
    }
    m_timer->start(m_writeDelay);
}

bool WfPref::sync()
{
    QMutexLocker lock(m_mutex);
    if (!m_dirty)
        return true;
    return writeLocked();
}

// Callers hold the mutex. QSaveFile replaces the target only on commit, so a failed write leaves
// the previous file and m_dirty set, and the next sync tries again.
bool WfPref::writeLocked()
{
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(lcWfPref) << "cannot create" << info.absolutePath();
        return false;
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCWarning(lcWfPref) << "cannot write" << m_fileName << file.errorString();
        return false;
    }
    // Owner-only before any value reaches the disk.
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);

    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "; Preferences: key=type:value, see the framework's README\n";
    out << '[' << kGroup << "]\n";
    // Raw lines go in first and decoded values overwrite them. QMap iterates in key order, so the
    // file is rewritten sorted by key.
    QMap<QString, QString> lines = m_rawLines;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        lines.insert(it.key(), WfPrefFormat::encodeValue(it.value()));
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it)
        out << WfPrefFormat::encodeKey(it.key()) << '=' << it.value() << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qCWarning(lcWfPref) << "writing" << m_fileName << "failed:" << file.errorString();
        return false;
    }
    m_dirty = false;
    // The timer is stopped only from its own thread. After a write from another thread it may
    // still fire, and sync then finds nothing dirty.
    if (m_timer && QThread::currentThread() == thread())
        m_timer->stop();
    return true;
}
