#ifndef WIN32LAUNCHPLATFORM_H
#define WIN32LAUNCHPLATFORM_H

#include "programlauncher.h"

#include <optional>
#include <string>

// The system calls behind the launcher's registry reader, process starter and
// notifier.
class Win32LaunchPlatform
{
public:
    // The unnamed string value of keyPath under the current user's or the
    // machine's root; nothing when the key or value is missing or not a string.
    static std::optional<std::u16string> readInstallPath(Sorvik::ProgramLauncher::Root root,
                                                         const std::u16string& keyPath);
    // Starts commandLine with the caller's environment and folder, without
    // inheriting handles and without waiting.
    static bool startProcess(const std::u16string& commandLine);
    // A modal OK box without owner, brought to the foreground.
    static void notify(const std::u16string& caption, const std::u16string& text);
};

#endif // WIN32LAUNCHPLATFORM_H
