#ifndef WF_H
#define WF_H

#include "wfcore0_global.h"
#include <QString>
#include <Qt>

// Standard folders of the program. Every folder lies under the user's XDG
// folders (QStandardPaths), so a test that points HOME and XDG_* elsewhere
// never touches the real ones. Each function creates its folder when missing.
namespace Wf {
// <XDG data home>/<company_title>/<product_name>: task files and other data.
WFCORE0_EXPORT QString appDataPath();
// <XDG config home>/<company_title>/<product_name>: the preference file.
WFCORE0_EXPORT QString appConfigPath();
// <videos folder>/<product_name>, or <home>/<product_name> when the system
// names no videos folder: where finished files go by default.
WFCORE0_EXPORT QString outputPath();
// <XDG cache home>/<company_title>/<product_name>/temp: scratch files.
WFCORE0_EXPORT QString tempPath();
// The user's videos folder (home when none is named).
WFCORE0_EXPORT QString videoPath();
// Folder that holds the program and its run-time tree (product.ini, skins/ ...).
WFCORE0_EXPORT QString appDirPath();
// Test seam: makes appDirPath() answer another folder (empty: the program's
// own again). Skins, languages and the product configuration read there.
WFCORE0_EXPORT void setAppDirPath(const QString& path);
// The window flags of a dialog or message box: a title and a close button,
// and neither a minimize nor a maximize button, unless `flags` asks for one
// of these two.
WFCORE0_EXPORT Qt::WindowFlags dialogFlags(Qt::WindowFlags flags);
}

#endif // WF_H
