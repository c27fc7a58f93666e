/*
 * Keeps the options of new tasks and of the scheduler in memory and moves them to and from the
 * framework's preference store. The constructor resets to defaults and then loads, and load()
 * relies on that order, because a few fields keep their current value when the store has nothing
 * usable. load() replaces stored values that are absent or out of range with defaults, while
 * save() writes every field unchanged. Five setters emit dataChanged only when the value really
 * differs, so listeners can react to single options; the rest change memory silently.
 */
#include "xpref_task.h"

#include <wf.h>
#include <wfpref.h>

namespace {
const QString SavePathKey = QStringLiteral("Pref_Task_SavePath");
const QString ProfileIdKey = QStringLiteral("Pref_Task_ProfileId");
const QString StartedFlagKey = QStringLiteral("Pref_Task_StartedFlag");
const QString MaxDownloadNumKey = QStringLiteral("Pref_Task_MaxDownloadNum");
const QString GlobalSpeedKey = QStringLiteral("Pref_Task_GlobalSpeed");
const QString PartsNumKey = QStringLiteral("Pref_Task_PartsNum");
const QString CacheSizeKey = QStringLiteral("Pref_Task_CacheSize");
const QString DiskLimitWriteSizeKey = QStringLiteral("Pref_Task_DiskLimitWriteSize");
const QString MaxConvertNumKey = QStringLiteral("Pref_Task_MaxConvertNum");
const QString ConvertPriorLevelKey = QStringLiteral("Pref_Task_ConvertPriorLevel");

// An absent key gives 0 here, so each range check below treats "nothing stored" like an invalid
// value.
int storedInt(const QString& key)
{
    return WfPref::instance()->value(key).toInt();
}
} // namespace

XPref_Task* XPref_Task::instance()
{
    static XPref_Task group;
    return &group;
}

XPref_Task::XPref_Task()
{
    // Lets queued connections and signal spies carry the change kind.
    qRegisterMetaType<XPref_Task::DATA_CHANGED>();
    // resetDefaults() must come first: load() leaves the profile and the disk limit untouched when
    // the store has no usable value, so they keep these defaults.
    resetDefaults();
    load();
}

void XPref_Task::resetDefaults()
{
    // The default save folder and default profile come from the framework, not from constants.
    m_savePath = Wf::outputPath();
    m_profileId = WfPref::instance()->default_profile();
    m_startedFlag = 0;
    m_maxDownloadNum = 3;
    m_globalSpeed = -1;
    m_partsNum = 1;
    m_cacheSize = 2048;
    m_diskLimitWriteSize = 10;
    m_maxConvertNum = 1;
    m_convertPriorLevel = 1;
}

void XPref_Task::load()
{
    WfPref* pref = WfPref::instance();

    m_savePath = pref->value(SavePathKey).toString();
    if (m_savePath.isEmpty())
        m_savePath = Wf::outputPath();

    // An empty stored profile keeps the current one rather than clearing it, so an empty profile
    // can never come back from the store.
    const QString profile = pref->value(ProfileIdKey).toString();
    if (!profile.isEmpty())
        m_profileId = profile;

    // Absent gives 0, which the header defines as starting new tasks at once.
    m_startedFlag = storedInt(StartedFlagKey);

    // For example a stored 0 or an absent key gives 3, while a stored 5 stays 5.
    m_maxDownloadNum = storedInt(MaxDownloadNumKey);
    if (m_maxDownloadNum < 1)
        m_maxDownloadNum = 3;

    // 0 (or nothing stored) means unlimited; negative values stay as they are.
    m_globalSpeed = storedInt(GlobalSpeedKey);
    if (m_globalSpeed == 0)
        m_globalSpeed = -1;

    // Values below 1, absent included, become a single part.
    m_partsNum = storedInt(PartsNumKey);
    if (m_partsNum < 1)
        m_partsNum = 1;

    // A size below 1, absent included, gives 2048, the same as resetDefaults().
    m_cacheSize = storedInt(CacheSizeKey);
    if (m_cacheSize < 1)
        m_cacheSize = 2048;

    m_maxConvertNum = storedInt(MaxConvertNumKey);
    if (m_maxConvertNum < 1)
        m_maxConvertNum = 1;

    // 0 is a real choice here (idle priority), so only an absent value gives 1.
    const QVariant prior = pref->value(ConvertPriorLevelKey);
    m_convertPriorLevel = prior.isNull() ? 1 : prior.toInt();

    // A value of 0 or less keeps the current one: 10 after resetDefaults(), or whatever an earlier
    // load set.
    const int diskLimit = storedInt(DiskLimitWriteSizeKey);
    if (diskLimit > 0)
        m_diskLimitWriteSize = diskLimit;
}

void XPref_Task::save()
{
    WfPref* pref = WfPref::instance();
    // Every field is written as it is, without the corrections load() applies.
    pref->setValue(SavePathKey, m_savePath);
    pref->setValue(ProfileIdKey, m_profileId);
    pref->setValue(StartedFlagKey, m_startedFlag);
    pref->setValue(MaxDownloadNumKey, m_maxDownloadNum);
    pref->setValue(GlobalSpeedKey, m_globalSpeed);
    pref->setValue(PartsNumKey, m_partsNum);
    pref->setValue(CacheSizeKey, m_cacheSize);
    pref->setValue(DiskLimitWriteSizeKey, m_diskLimitWriteSize);
    pref->setValue(MaxConvertNumKey, m_maxConvertNum);
    pref->setValue(ConvertPriorLevelKey, m_convertPriorLevel);
}

void XPref_Task::setSavePath(const QString& path)
{
    // An equal value returns early, so for example setting the save path to the path it already
    // has emits nothing.
    if (m_savePath == path)
        return;
    m_savePath = path;
    emit dataChanged(SAVE_PATH_CHANGED, path);
}

void XPref_Task::setProfileId(const QString& id)
{
    if (m_profileId == id)
        return;
    m_profileId = id;
    emit dataChanged(PROFILE_ID_CHANGED, id);
}

void XPref_Task::setMaxDownloadNum(int num)
{
    if (m_maxDownloadNum == num)
        return;
    m_maxDownloadNum = num;
    emit dataChanged(MAX_DOWNLOAD_NUM_CHANGED, num);
}

void XPref_Task::setMaxConvertNum(int num)
{
    if (m_maxConvertNum == num)
        return;
    m_maxConvertNum = num;
    emit dataChanged(MAX_CONVERT_NUM_CHANGED, num);
}

void XPref_Task::setGlobalSpeed(int speed)
{
    if (m_globalSpeed == speed)
        return;
    m_globalSpeed = speed;
    emit dataChanged(GLOBAL_SPEED_CHANGED, speed);
}
