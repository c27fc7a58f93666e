/*
 * Gives each piece of window and view state a getter and a setter over one key of WfPref's store.
 * Two helpers fetch the shared WfPref instance on every call. Only the save path and the finish
 * option pass flush to setValue; the other setters leave writing to disk to the store.
 */
#include "uistate.h"

#include <wfpref.h>

namespace {
const QString SelectedSavePathKey = QStringLiteral("selectedSavePath");
const QString TaskViewTypeKey = QStringLiteral("TaskViewType");
const QString DropZonePosKey = QStringLiteral("DropZonePos");
const QString TaskFinishOptionKey = QStringLiteral("TaskFinishOption");
const QString SettingTabIndexKey = QStringLiteral("SettingTabIndex");
const QString FeedDialogVisibleKey = QStringLiteral("feedDialogVisible");
const QString MiniBrowserCaptureKey = QStringLiteral("miniBrowserCapture");

// `def` is what a missing key reads as. With the null default, toString gives an empty string,
// toInt gives 0 and toPoint gives (0,0).
QVariant stored(const QString& key, const QVariant& def = QVariant())
{
    return WfPref::instance()->value(key, def);
}

void store(const QString& key, const QVariant& value, bool flush = false)
{
    WfPref::instance()->setValue(key, value, flush);
}
} // namespace

QString selectedSavePath()
{
    return stored(SelectedSavePathKey).toString();
}

void setSelectedSavePath(const QString& path)
{
    store(SelectedSavePathKey, path, true);
}

int taskViewType()
{
    return stored(TaskViewTypeKey).toInt();
}

void setTaskViewType(int type)
{
    store(TaskViewTypeKey, type);
}

QPoint dropZonePos()
{
    return stored(DropZonePosKey).toPoint();
}

void setDropZonePos(const QPoint& pos)
{
    store(DropZonePosKey, pos);
}

QString taskFinishOption()
{
    return stored(TaskFinishOptionKey).toString();
}

void setTaskFinishOption(const QString& name)
{
    store(TaskFinishOptionKey, name, true);
}

int settingTabIndex()
{
    return stored(SettingTabIndexKey).toInt();
}

void setSettingTabIndex(int index)
{
    store(SettingTabIndexKey, index);
}

bool feedDialogVisible()
{
    // A missing key reads as false here.
    return stored(FeedDialogVisibleKey, false).toBool();
}

void setFeedDialogVisible(bool visible)
{
    store(FeedDialogVisibleKey, visible);
}

bool miniBrowserCapture()
{
    // Unlike feedDialogVisible, a missing key reads as true here.
    return stored(MiniBrowserCaptureKey, true).toBool();
}

void setMiniBrowserCapture(bool on)
{
    store(MiniBrowserCaptureKey, on);
}
