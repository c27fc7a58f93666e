#ifndef TAVRIO_AUTORUNSHORTCUT_H
#define TAVRIO_AUTORUNSHORTCUT_H

#include <QString>

// Starts the program at log-on, or stops doing so, through the desktop's
// autostart folders.
//
// The installer leaves its settings in the native settings store (on Linux
// ~/.config/<company>/<registry key>.conf for the user, and the same file
// under the system configuration folder for the machine), group "Settings":
// "apppath", the installed program, and "backlnk", a prepared .desktop file.
// When the user's "apppath" is empty, both values are read from the machine's.
//
// With an installed program (non-empty "apppath"), enable copies "backlnk" as
// "<product name>.desktop" into the user's autostart folder
// ($XDG_CONFIG_HOME/autostart) and the common one (autostart under the first
// of $XDG_CONFIG_DIRS, normally /etc/xdg/autostart), never overwriting a file
// there; disable removes both copies. Without an installed program nothing is
// touched. Failures (e.g. no right to write the common folder) are ignored.
void installAutoRunShortcut(bool enable);

// The two autostart folders, user's first.
QString userAutostartFolder();
QString commonAutostartFolder();

#endif // TAVRIO_AUTORUNSHORTCUT_H
