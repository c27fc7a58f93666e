/*
 * Resolves a program's install folder from its InstallPath key and starts the program, with all
 * system access going through the three callbacks handed in. run tries the current user first and
 * then the machine, and stops at the first root whose folder reads back non-empty.
 */
#include "programlauncher.h"

#include <utility>

namespace Sorvik {

ProgramLauncher::ProgramLauncher(RegistryReader reader, ProcessStarter starter, Notifier notifier)
    : m_reader(std::move(reader))
    , m_starter(std::move(starter))
    , m_notifier(std::move(notifier))
{
}

HResult ProgramLauncher::run(const std::u16string& company, const std::u16string& product,
                             const std::optional<std::u16string>& params, const std::u16string& program) const
{
    if (company.empty() || product.empty())
        return ResultFalse;

    // With no program given, the name is built from company and product, e.g. company "A" and
    // product "B" give "A B.exe".
    const std::u16string programName = program.empty() ? company + u" " + product + u".exe" : program;
    const std::u16string keyPath = installKeyPath(company, product);

    for (Root root : {Root::CurrentUser, Root::LocalMachine}) {
        const std::u16string folder = installFolder(root, keyPath);
        if (folder.empty())
            continue;
        const std::u16string line = commandLine(folder, programName, params);
        if (!m_starter(line))
            m_notifier(StartFailedCaption, line);
        // A folder was found: a failed start is reported, never retried elsewhere.
        return ResultOk;
    }

    // Reached only when neither root gives a usable folder; the key path is shown and success is
    // still returned.
    m_notifier(NotFoundCaption, keyPath);
    return ResultOk;
}

std::u16string ProgramLauncher::installKeyPath(const std::u16string& company, const std::u16string& product)
{
    return u"Software\\" + company + u"\\" + product + u"\\InstallPath";
}

std::u16string ProgramLauncher::commandLine(const std::u16string& folder, const std::u16string& program,
                                            const std::optional<std::u16string>& params)
{
    std::u16string line = u"\"" + folder + u"\\" + program + u"\"";
    if (params)
        line += u" " + *params;
    return line;
}

std::u16string ProgramLauncher::installFolder(Root root, const std::u16string& keyPath) const
{
    std::optional<std::u16string> value = m_reader(root, keyPath);
    if (!value)
        return {};
    // A registry string may carry its terminating zero. Cutting at the first zero keeps it out of
    // the path and out of the length check.
    const std::size_t end = value->find(u'\0');
    if (end != std::u16string::npos)
        value->resize(end);
    // Checked after trimming, so 1023 characters pass and 1024 count as no folder, which lets run
    // try the next root.
    if (value->size() > MaxFolderLength)
        return {};
    return *value;
}

} // namespace Sorvik
