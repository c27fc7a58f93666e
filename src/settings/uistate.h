#ifndef TAVRIO_UISTATE_H
#define TAVRIO_UISTATE_H

// Window and view state kept directly in the framework's preference store,
// read and written at once (no group object, no save() step).

#include <QPoint>
#include <QString>

// "selectedSavePath": the output folder the user chose last (empty when none).
// Written to disk at once.
QString selectedSavePath();
void setSelectedSavePath(const QString& path);

// "TaskViewType": 1 list view, any other value thumbnail view (0 is written).
int taskViewType();
void setTaskViewType(int type);

// "DropZonePos": screen position of the drop zone, (0,0) when none is stored.
QPoint dropZonePos();
void setDropZonePos(const QPoint& pos);

// "TaskFinishOption": object name of the checked "when all tasks have
// finished" action ("actionFinishNone", "actionFinishQuit", ...). Written to
// disk at once.
QString taskFinishOption();
void setTaskFinishOption(const QString& name);

// "SettingTabIndex": tab of the preferences dialog to open on.
int settingTabIndex();
void setSettingTabIndex(int index);

// "feedDialogVisible": the feed browser was shown at the last exit (false when
// none is stored).
bool feedDialogVisible();
void setFeedDialogVisible(bool visible);

// "miniBrowserCapture": the mini browser watches its pages for streams (true
// when none is stored).
bool miniBrowserCapture();
void setMiniBrowserCapture(bool on);

#endif // TAVRIO_UISTATE_H
