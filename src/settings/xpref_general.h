#ifndef TAVRIO_XPREF_GENERAL_H
#define TAVRIO_XPREF_GENERAL_H

#include <QObject>
#include <QString>
#include <QVariant>

// General options of the program, kept in the framework's preference store
// under "Pref_General_*". One object per process; the preferences dialog edits
// it and calls save(); everybody else reads it. Setters change memory only.
class XPref_General : public QObject
{
    Q_OBJECT
public:
    enum DATA_CHANGED { SHOW_DROPZONE_CHANGED = 0 };
    Q_ENUM(DATA_CHANGED)

    static XPref_General* instance();

    void load();
    void save();
    void resetDefaults();

    bool autoRun() const { return m_autoRun; }
    bool autoHide() const { return m_autoHide; }
    bool autoTask() const { return m_autoTask; }
    bool showDropZone() const { return m_showDropZone; }
    bool showTipWindow() const { return m_showTipWindow; }
    bool autoDelTemp() const { return m_autoDelTemp; }
    bool autoUpdate() const { return m_autoUpdate; }
    // False: there is no update server to ask, so no update check runs and
    // the preferences do not offer one, whatever autoUpdate() holds.
    static bool updateServerExists() { return false; }
    // 0 every day, 1 every week, 2 every month; see autoUpdateIntervalDays().
    int autoUpdatePeriod() const { return m_autoUpdatePeriod; }
    QString tempPath() const { return m_tempPath; }
    QString privateTempPath() const { return m_privateTempPath; }
    QString trakonPath() const { return m_trakonPath; }
    QString profilePath() const { return m_profilePath; }

    // The update-check interval in days for autoUpdatePeriod: 1, 7 or 30, and
    // 1 for any other stored value.
    int autoUpdateIntervalDays() const;

    void setAutoRun(bool on) { m_autoRun = on; }
    void setAutoHide(bool on) { m_autoHide = on; }
    void setAutoTask(bool on) { m_autoTask = on; }
    // Emits dataChanged(SHOW_DROPZONE_CHANGED, on) when the value changes.
    void setShowDropZone(bool on);
    void setShowTipWindow(bool on) { m_showTipWindow = on; }
    void setAutoDelTemp(bool on) { m_autoDelTemp = on; }
    void setAutoUpdate(bool on) { m_autoUpdate = on; }
    void setAutoUpdatePeriod(int period) { m_autoUpdatePeriod = period; }
    void setTempPath(const QString& path) { m_tempPath = path; }
    void setPrivateTempPath(const QString& path) { m_privateTempPath = path; }
    void setTrakonPath(const QString& path) { m_trakonPath = path; }
    void setProfilePath(const QString& path) { m_profilePath = path; }

signals:
    void dataChanged(XPref_General::DATA_CHANGED what, const QVariant& value);

private:
    XPref_General();

    bool m_autoRun = false;
    bool m_autoHide = false;
    bool m_autoTask = true;
    bool m_showDropZone = true;
    bool m_showTipWindow = true;
    bool m_autoDelTemp = false;
    bool m_autoUpdate = true;
    int m_autoUpdatePeriod = 0;
    QString m_tempPath;
    QString m_privateTempPath;
    QString m_trakonPath;
    QString m_profilePath;
};

#endif // TAVRIO_XPREF_GENERAL_H
