/*
 * Works out the program's folders: the install folder, and per-user data, config, cache, output
 * and video folders built from Qt's standard locations plus company and product folder names read
 * from WfPref. Each per-user path is cleaned and created on every request. It also turns window
 * flags into those of a dialog with a fixed set of title-bar buttons.
 */
#include "wf.h"

#include "wflog.h"
#include "wfpref.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A folder name made from a product value: no separators, never empty.
QString folderName(const QString& text, const char* fallback)
{
    // Only '/' is replaced, so " A/B " becomes "A_B"; empty, "." and ".." take the fallback so the
    // name can never climb out of or vanish from the path.
    QString name = text.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QString::fromLatin1(fallback);
    return name;
}

QString company() { return folderName(WfPref::instance()->company_title(), "Tavrio Project"); }
QString product() { return folderName(WfPref::instance()->product_name(), "Tavrio"); }

QString ensured(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // A folder that cannot be created only logs a warning; the cleaned path is returned all the
    // same.
    if (!QDir().mkpath(clean))
        qCWarning(lcWfApp) << "cannot create folder" << clean;
    return clean;
}

QString homeOr(QStandardPaths::StandardLocation location)
{
    // When Qt has no writable location of this kind, the home folder stands in.
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QDir::homePath() : path;
}

} // namespace

namespace Wf {

namespace {
QString g_appDirOverride;
}

void setAppDirPath(const QString& path)
{
    g_appDirOverride = path;
}

QString appDirPath()
{
    // A path set through setAppDirPath wins; setting an empty string hands the answer back to the
    // application object.
    if (!g_appDirOverride.isEmpty())
        return g_appDirOverride;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Libraries may ask before the application object exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString appDataPath()
{
    return ensured(homeOr(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + company()
                   + QLatin1Char('/') + product());
}

QString appConfigPath()
{
    return ensured(homeOr(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + company()
                   + QLatin1Char('/') + product());
}

Qt::WindowFlags dialogFlags(Qt::WindowFlags flags)
{
    // Flags that ask for minimize or maximize buttons are returned untouched.
    if (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        return flags;
    // Example: Qt::Widget (no type bits) gains Dialog, then Customize, Title, SystemMenu and
    // CloseButton.
    if (!(flags & Qt::WindowType_Mask))
        flags |= Qt::Dialog;
    // With the customize hint the window system gets exactly these buttons.
    return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
}

QString outputPath()
{
    // Unlike videoPath, output goes into a product subfolder of the movies location.
    return ensured(homeOr(QStandardPaths::MoviesLocation) + QLatin1Char('/') + product());
}

QString tempPath()
{
    return ensured(homeOr(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + company()
                   + QLatin1Char('/') + product() + QStringLiteral("/temp"));
}

QString videoPath()
{
    return ensured(homeOr(QStandardPaths::MoviesLocation));
}

} // namespace Wf
