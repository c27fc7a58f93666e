#ifndef WF_H
#define WF_H

#include "wfcore0_global.h"
#include <QString>

// Standard folders of the program. Every folder lies under the user's XDG
// folders (QStandardPaths), so a test that points HOME and XDG_* elsewhere
// never touches the real ones. Each function creates its folder when missing.
namespace Wf {
// <XDG data home>/<company_title>/<product_name>: preferences, task files.
WFCORE0_EXPORT QString appDataPath();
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
}

#endif // WF_H
