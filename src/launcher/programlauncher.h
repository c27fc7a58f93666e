#ifndef PROGRAMLAUNCHER_H
#define PROGRAMLAUNCHER_H

#include "hresult.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Sorvik {

// The logic behind IStartProcess::run: find a program's install folder in the
// registry (current user first, then the machine) and start the program with
// the caller's argument text. The registry, the process start and the message
// box are handed in, so the same code runs inside the DLL and in native tests.
class ProgramLauncher
{
public:
    enum class Root { CurrentUser, LocalMachine };

    // Reads the unnamed value of keyPath under root. Returns nothing when the
    // key or value is missing or the value is not a string. The text may hold
    // its terminating zero; everything from the first zero on is ignored.
    using RegistryReader = std::function<std::optional<std::u16string>(Root root, const std::u16string& keyPath)>;
    // Starts commandLine as a new process without waiting; false when it fails.
    using ProcessStarter = std::function<bool(const std::u16string& commandLine)>;
    // Shows a modal notice and returns once it is closed.
    using Notifier = std::function<void(const std::u16string& caption, const std::u16string& text)>;

    // Longest install folder that is used; a longer value counts as unreadable,
    // because a cut-off folder would name a different program.
    static constexpr std::size_t MaxFolderLength = 1023;

    static constexpr char16_t NotFoundCaption[] = u"fail to find program:";
    static constexpr char16_t StartFailedCaption[] = u"fail to run program:";

    ProgramLauncher(RegistryReader reader, ProcessStarter starter, Notifier notifier);

    // company, product and program: empty and absent are the same. params: an
    // absent text adds nothing, an empty one adds a trailing blank.
    // ResultFalse when company or product is empty; ResultOk otherwise, also
    // after a failure that was shown to the user.
    HResult run(const std::u16string& company, const std::u16string& product,
                const std::optional<std::u16string>& params, const std::u16string& program) const;

    // "Software\<company>\<product>\InstallPath"
    static std::u16string installKeyPath(const std::u16string& company, const std::u16string& product);
    // "<folder>\<program>" in double quotes (a blank in the folder must not let
    // the system try a shorter path first), then a blank and params if given.
    static std::u16string commandLine(const std::u16string& folder, const std::u16string& program,
                                      const std::optional<std::u16string>& params);

private:
    std::u16string installFolder(Root root, const std::u16string& keyPath) const;

    RegistryReader m_reader;
    ProcessStarter m_starter;
    Notifier m_notifier;
};

} // namespace Sorvik

#endif // PROGRAMLAUNCHER_H
