/*
 * Holds the general preferences as one process-wide object that copies its twelve fields from and
 * to WfPref under the Pref_General_ keys. Construction sets built-in defaults and then loads, so a
 * key absent from the store leaves its default in place. save writes every field back. Setters
 * such as setShowDropZone report a real change through dataChanged.
 */
#include "xpref_general.h"

#include <wf.h>
#include <wfpref.h>

#include <QCoreApplication>

namespace {
const QString AutoRunKey = QStringLiteral("Pref_General_AutoRun");
const QString AutoHideKey = QStringLiteral("Pref_General_AutoHide");
const QString AutoTaskKey = QStringLiteral("Pref_General_AutoTask");
const QString ShowDropZoneKey = QStringLiteral("Pref_General_ShowDropZone");
const QString ShowTipWindowKey = QStringLiteral("Pref_General_ShowTipWindow");
const QString AutoDelTempKey = QStringLiteral("Pref_General_AutoDelTemp");
const QString AutoUpdateKey = QStringLiteral("Pref_General_AutoUpdate");
const QString AutoUpdatePeriodKey = QStringLiteral("Pref_General_AutoUpdatePeriod");
const QString TempPathKey = QStringLiteral("Pref_General_TempPath");
const QString PrivateTempPathKey = QStringLiteral("Pref_General_PrivateTempPath");
const QString TrakonPathKey = QStringLiteral("Pref_General_TrakonPath");
const QString ProfilePathKey = QStringLiteral("Pref_General_ProfilePath");

// A null value, as for a missing key, keeps the field's current value; any other value is
// converted with toBool.
void loadBool(const QString& key, bool& field)
{
    const QVariant stored = WfPref::instance()->value(key);
    if (!stored.isNull())
        field = stored.toBool();
}

// An empty stored path counts as unset and keeps the field's current value.
void loadPath(const QString& key, QString& field)
{
    const QString stored = WfPref::instance()->value(key).toString();
    if (!stored.isEmpty())
        field = stored;
}
} // namespace

XPref_General* XPref_General::instance()
{
    // Built on the first call. C++ runs the initialisation of a function-local static once, even
    // when the first calls come from several threads.
    static XPref_General group;
    return &group;
}

XPref_General::XPref_General()
{
    // Lets queued connections and signal spies carry the change kind.
    qRegisterMetaType<XPref_General::DATA_CHANGED>();
    // Defaults come first because load keeps the current value of any path whose key is missing or
    // empty; without them those paths would stay empty.
    resetDefaults();
    load();
}

void XPref_General::resetDefaults()
{
    m_autoRun = false;
    m_autoHide = false;
    m_autoTask = true;
    m_showDropZone = true;
    m_showTipWindow = true;
    m_autoDelTemp = false;
    m_autoUpdate = true;
    m_autoUpdatePeriod = 0;
    m_tempPath = Wf::outputPath() + QLatin1String("/temp");
    m_privateTempPath = Wf::tempPath();
    m_trakonPath = QCoreApplication::applicationDirPath();
    m_profilePath = QCoreApplication::applicationDirPath() + QLatin1String("/Profiles");
}

void XPref_General::load()
{
    // These six are reset before loading, so a repeated load falls back to their defaults for
    // missing keys. The four paths are not reset and keep whatever they held.
    m_autoRun = false;
    m_autoHide = false;
    m_autoTask = true;
    m_showDropZone = true;
    m_showTipWindow = true;
    m_autoUpdate = true;
    loadBool(AutoRunKey, m_autoRun);
    loadBool(AutoHideKey, m_autoHide);
    loadBool(AutoTaskKey, m_autoTask);
    loadBool(ShowDropZoneKey, m_showDropZone);
    loadBool(ShowTipWindowKey, m_showTipWindow);
    loadBool(AutoUpdateKey, m_autoUpdate);

    WfPref* pref = WfPref::instance();
    // These are read without a null check: a missing key gives false and 0, which match their
    // defaults.
    m_autoDelTemp = pref->value(AutoDelTempKey).toBool();
    m_autoUpdatePeriod = pref->value(AutoUpdatePeriodKey).toInt();

    loadPath(TempPathKey, m_tempPath);
    loadPath(TrakonPathKey, m_trakonPath);
    loadPath(ProfilePathKey, m_profilePath);
    loadPath(PrivateTempPathKey, m_privateTempPath);
}

void XPref_General::save()
{
    WfPref* pref = WfPref::instance();
    pref->setValue(AutoRunKey, m_autoRun);
    pref->setValue(AutoHideKey, m_autoHide);
    pref->setValue(AutoTaskKey, m_autoTask);
    pref->setValue(ShowDropZoneKey, m_showDropZone);
    pref->setValue(ShowTipWindowKey, m_showTipWindow);
    pref->setValue(AutoDelTempKey, m_autoDelTemp);
    pref->setValue(AutoUpdateKey, m_autoUpdate);
    pref->setValue(AutoUpdatePeriodKey, m_autoUpdatePeriod);
    pref->setValue(TempPathKey, m_tempPath);
    pref->setValue(PrivateTempPathKey, m_privateTempPath);
    pref->setValue(TrakonPathKey, m_trakonPath);
    pref->setValue(ProfilePathKey, m_profilePath);
}

int XPref_General::autoUpdateIntervalDays() const
{
    // Maps the stored choice to days: 1 gives 7, 2 gives 30, and 0 or any other value gives 1.
    switch (m_autoUpdatePeriod) {
    case 1:
        return 7;
    case 2:
        return 30;
    default:
        return 1;
    }
}

void XPref_General::setShowDropZone(bool on)
{
    // Setting the same value again emits nothing.
    if (m_showDropZone == on)
        return;
    m_showDropZone = on;
    emit dataChanged(SHOW_DROPZONE_CHANGED, on);
}
