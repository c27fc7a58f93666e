#ifndef TAVRIO_XPREF_TASK_H
#define TAVRIO_XPREF_TASK_H

#include <QObject>
#include <QString>
#include <QVariant>

// Options of new tasks and of the scheduler, kept in the framework's preference
// store under "Pref_Task_*". One object per process. Setters change memory
// only; save() writes the store. load() corrects out-of-range stored values.
class XPref_Task : public QObject
{
    Q_OBJECT
public:
    enum DATA_CHANGED {
        SAVE_PATH_CHANGED = 0,
        PROFILE_ID_CHANGED = 1,
        MAX_DOWNLOAD_NUM_CHANGED = 2,
        MAX_CONVERT_NUM_CHANGED = 3,
        GLOBAL_SPEED_CHANGED = 4,
    };
    Q_ENUM(DATA_CHANGED)

    static XPref_Task* instance();

    void load();
    void save();
    void resetDefaults();

    // Default output folder of new tasks.
    QString savePath() const { return m_savePath; }
    // Default output preset of new tasks; empty means no conversion.
    QString profileId() const { return m_profileId; }
    // 0: new tasks start at once; any other value: the user starts them.
    int startedFlag() const { return m_startedFlag; }
    int maxDownloadNum() const { return m_maxDownloadNum; }
    // Overall download speed limit in KB/s; -1 (any negative) is unlimited.
    int globalSpeed() const { return m_globalSpeed; }
    int partsNum() const { return m_partsNum; }
    // Read granularity of downloads, in bytes.
    int cacheSize() const { return m_cacheSize; }
    // Free-space threshold in MB below which the user is warned.
    int diskLimitWriteSize() const { return m_diskLimitWriteSize; }
    int maxConvertNum() const { return m_maxConvertNum; }
    // Converter priority: 0 idle, 1 normal, 2 high, 3 real time.
    int convertPriorLevel() const { return m_convertPriorLevel; }

    // These five emit dataChanged with the new value when it differs.
    void setSavePath(const QString& path);
    void setProfileId(const QString& id);
    void setMaxDownloadNum(int num);
    void setMaxConvertNum(int num);
    void setGlobalSpeed(int speed);

    void setStartedFlag(int flag) { m_startedFlag = flag; }
    void setPartsNum(int num) { m_partsNum = num; }
    void setCacheSize(int size) { m_cacheSize = size; }
    void setDiskLimitWriteSize(int mb) { m_diskLimitWriteSize = mb; }
    void setConvertPriorLevel(int level) { m_convertPriorLevel = level; }

signals:
    void dataChanged(XPref_Task::DATA_CHANGED what, const QVariant& value);

private:
    XPref_Task();

    QString m_savePath;
    QString m_profileId;
    int m_startedFlag = 0;
    int m_maxDownloadNum = 3;
    int m_globalSpeed = -1;
    int m_partsNum = 1;
    int m_cacheSize = 2048;
    int m_diskLimitWriteSize = 10;
    int m_maxConvertNum = 1;
    int m_convertPriorLevel = 1;
};

#endif // TAVRIO_XPREF_TASK_H
