/*
 * Loads one skin folder: its title, font family and font size levels come from an optional
 * skin.ini, and its style sheet and image files are read from the folder itself. A file missing
 * from the skin is looked up in the "native" skin folder. The style sheet is read again on each
 * call, and its relative url() references are rewritten to absolute paths. The font family is
 * taken from preferences first, then from the skin, then from the application font. Static helpers
 * do the same lookups against the skin folder named in preferences, and current() asks the
 * application's skin model.
 */
#include "wfskin.h"

#include "wf.h"
#include "wfapplication.h"
#include "wflog.h"
#include "wfpref.h"
#include "wfskinitemmodel.h"

#include <QApplication>
#include <QFont>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace {

const char kNative[] = "native";

QFileInfo nativeFile(const QString& name)
{
    return QFileInfo(Wf::appDirPath() + QStringLiteral("/skins/") + QLatin1String(kNative) + QLatin1Char('/') + name);
}

// Returns the skin's own file if it exists, otherwise the native skin's copy if that exists,
// otherwise the skin's own path even though it is missing, so callers can always test exists() on
// the result.
QFileInfo findFile(const QString& dir, const QString& name)
{
    const QFileInfo own(dir + QLatin1Char('/') + name);
    if (own.exists())
        return own;
    const QFileInfo fallback = nativeFile(name);
    return fallback.exists() ? fallback : own;
}

// Makes url(relative) references absolute, since Qt resolves them against the
// working folder, not against the style sheet.
QString resolveUrls(const QString& qss, const QString& dir)
{
    // Capture 1 is an optional opening quote and the back reference \1 requires the same closing
    // quote; capture 2 is the reference itself, e.g. url('img/a.png') gives img/a.png.
    static const QRegularExpression re(QStringLiteral("url\\(\\s*([\"']?)([^\"')]+)\\1\\s*\\)"));
    QString out;
    int last = 0;
    auto it = re.globalMatch(qss);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString ref = m.captured(2).trimmed();
        // Copies the text between the previous match and this one unchanged.
        out += qss.mid(last, m.capturedStart() - last);
        // Absolute paths and Qt resource paths (starting with ':') keep their original text.
        if (ref.startsWith(QLatin1Char('/')) || ref.startsWith(QLatin1Char(':')))
            out += m.captured(0);
        else
            out += QStringLiteral("url(\"") + findFile(dir, ref).absoluteFilePath() + QStringLiteral("\")");
        last = m.capturedEnd();
    }
    // Appends whatever follows the last match, or the whole text when nothing matched.
    out += qss.mid(last);
    return out;
}

QString readStyleSheet(const QString& dir)
{
    QFile file(dir + QStringLiteral("/style.qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcWfSkin) << "no style sheet in" << dir;
        return QString();
    }
    // A missing file gives an empty string, so setting it as the application style sheet removes
    // any styling.
    return resolveUrls(QString::fromUtf8(file.readAll()), dir);
}

} // namespace

WfSkin::WfSkin(const QString& dirPath, QObject* parent)
    : QObject(parent)
    , m_path(QDir::cleanPath(dirPath))
{
    // The default title is the folder name with its first letter made upper case, e.g. "native"
    // becomes "Native".
    m_title = name();
    if (!m_title.isEmpty())
        m_title[0] = m_title[0].toUpper();
    // The built-in levels; a skin.ini may replace them.
    m_levels = {{QStringLiteral("8pt"), QStringLiteral("11px")},
                {QStringLiteral("9pt"), QStringLiteral("12px")},
                {QStringLiteral("11pt"), QStringLiteral("14px")},
                {QStringLiteral("13pt"), QStringLiteral("17px")}};

    const QString iniPath = m_path + QStringLiteral("/skin.ini");
    if (!QFile::exists(iniPath))
        return;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Skin"));
    m_title = ini.value(QStringLiteral("title"), m_title).toString();
    m_fontFamily = ini.value(QStringLiteral("fontFamily")).toString();
    // A missing or zero count keeps the built-in levels above.
    const int count = ini.value(QStringLiteral("fontSizeLevels"), 0).toInt();
    if (count > 0) {
        QList<QStringList> levels;
        for (int i = 0; i < count; ++i) {
            QStringList sizes;
            const QVariant v = ini.value(QStringLiteral("fontSize%1").arg(i));
            // A value containing commas may come back from QSettings as a string list; a plain
            // string is split at commas here. Blank entries are dropped, so "9pt, 12px" gives
            // ["9pt", "12px"].
            for (const QString& s : (v.type() == QVariant::StringList ? v.toStringList()
                                                                      : v.toString().split(QLatin1Char(','))))
                if (!s.trimmed().isEmpty())
                    sizes << s.trimmed();
            levels << sizes;
        }
        // A level whose entries were all blank stays in the list as an empty list.
        m_levels = levels;
    }
    // Clamped to a valid index, e.g. with 4 levels a stored 7 becomes 3.
    m_defaultLevel = qBound(0, ini.value(QStringLiteral("defaultFontSizeLevel"), 1).toInt(), m_levels.size() - 1);
}

QDir WfSkin::dir() const { return QDir(m_path); }
QString WfSkin::name() const { return QFileInfo(m_path).fileName(); }
QString WfSkin::title() const { return m_title; }
QString WfSkin::styleSheetText() const { return readStyleSheet(m_path); }
QFileInfo WfSkin::file(const QString& name) const { return findFile(m_path, name); }

QString WfSkin::currentFontFamily() const
{
    // A non-empty preference overrides the skin's own family.
    const QString chosen = WfPref::instance()->value(QStringLiteral("Wf_FontFamily")).toString();
    if (!chosen.isEmpty())
        return chosen;
    if (!m_fontFamily.isEmpty())
        return m_fontFamily;
    // Without a QApplication there is no application font, so the result is empty.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::font().family() : QString();
}

int WfSkin::fontSizeLevel() const
{
    const QVariant v = WfPref::instance()->value(QStringLiteral("Wf_FontSizeLevel"));
    // An unset preference falls back to the skin's default level; either way the result is clamped
    // to the existing levels.
    const int level = v.isValid() ? v.toInt() : m_defaultLevel;
    return qBound(0, level, fontSizeLevelCount() - 1);
}

int WfSkin::fontSizeLevelCount() const { return m_levels.size(); }

QStringList WfSkin::fontSizeSubLevel(int level) const
{
    // An out-of-range level gives an empty list.
    return level >= 0 && level < m_levels.size() ? m_levels.at(level) : QStringList();
}

// Resolves against the skin folder stored in preferences rather than against a WfSkin object.
QFileInfo WfSkin::fileInfo(const QString& name)
{
    return findFile(WfPref::instance()->skinDir(), name);
}

QIcon WfSkin::icon(const QString& name)
{
    QIcon icon;
    const QFileInfo base = fileInfo(name);
    if (!base.exists())
        return icon;
    icon.addFile(base.absoluteFilePath());
    const QString hiDpi = base.completeBaseName() + QStringLiteral("@2x.") + base.suffix();
    const QFileInfo twice(base.absolutePath() + QLatin1Char('/') + hiDpi);
    if (twice.exists())
        icon.addFile(twice.absoluteFilePath());
    return icon;
}

QString WfSkin::styleSheet()
{
    return readStyleSheet(WfPref::instance()->skinDir());
}

WfSkin* WfSkin::current()
{
    WfApplication* app = WfApplication::instance();
    // Null without a WfApplication; the model itself returns null when it has no skins.
    return app ? app->skinModel()->currentSkin() : nullptr;
}
