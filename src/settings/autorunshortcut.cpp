/*
 * Turns start at log-on on or off by copying or removing a prepared .desktop file in the user's
 * and the common autostart folders. The program path and the file to copy come from the
 * installer's settings. They are read from the user's store first, and from the machine's only
 * when the user's names no program.
 */
#include "autorunshortcut.h"

#include <wfpref.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct InstallInfo {
    QString appPath;
    QString backLink;
};

InstallInfo readInstallInfo(QSettings::Scope scope)
{
    WfPref* pref = WfPref::instance();
    QSettings settings(QSettings::NativeFormat, scope, pref->company_title(), pref->registry_key());
    // The user's store must not fall back to the machine's on its own: the
    // two values are taken together from one of them.
    settings.setFallbacksEnabled(false);
    settings.beginGroup(QStringLiteral("Settings"));
    return {settings.value(QStringLiteral("apppath")).toString(),
            settings.value(QStringLiteral("backlnk")).toString()};
}

} // namespace

QString userAutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/autostart");
}

QString commonAutostartFolder()
{
    // GenericConfigLocation lists the user's folder first, then $XDG_CONFIG_DIRS.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // When only the user's folder is listed, which means $XDG_CONFIG_DIRS gave no entry, /etc/xdg
    // is used.
    const QString system = folders.size() > 1 ? folders.at(1) : QStringLiteral("/etc/xdg");
    return system + QLatin1String("/autostart");
}

void installAutoRunShortcut(bool enable)
{
    InstallInfo info = readInstallInfo(QSettings::UserScope);
    // The whole pair is replaced, so backLink always comes from the same store as appPath.
    if (info.appPath.isEmpty())
        info = readInstallInfo(QSettings::SystemScope);
    if (info.appPath.isEmpty())
        return;

    const QString name = WfPref::instance()->product_name() + QLatin1String(".desktop");
    for (const QString& folder : {userAutostartFolder(), commonAutostartFolder()}) {
        const QString target = folder + QLatin1Char('/') + name;
        if (enable) {
            QDir().mkpath(folder);
            // QFile::copy fails rather than overwrite an existing file. Its result, like those of
            // mkpath and remove, is not checked.
            QFile::copy(info.backLink, target);
        } else {
            QFile::remove(target);
        }
    }
}
