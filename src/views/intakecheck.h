#ifndef TAVRIO_INTAKECHECK_H
#define TAVRIO_INTAKECHECK_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;

// The checks every road of intake runs before a task is made, with the words
// that tell the user what is wrong: whether an address is a video page the
// program can fetch (and if not, which site it belongs to), whether the
// output folder can take files at all, whether its disk has room, and which
// dropped files are not videos. The texts are in the context "IntakeCheck".
class IntakeCheck
{
    Q_DECLARE_TR_FUNCTIONS(IntakeCheck)
public:
    // Empty when `address` is a video page of a site the program serves;
    // otherwise why not, naming the site where the address has one.
    static QString addressProblem(const QString& address);

    // Empty when files can be written into `folder` (an absolute folder that
    // is writable, or that can be made below a writable folder on a file
    // system mounted for writing); otherwise the message that says so.
    static QString outputFolderProblem(const QString& folder);

    // Run before tasks are added with `folder` as their output folder. A
    // folder that cannot be written is reported and answers false. Below the
    // free-space threshold of the task preferences the user is asked whether
    // to add the tasks anyway (Yes adds; No, the default, does not).
    // Messages go to `parent`.
    static bool confirmOutputFolder(const QString& folder, QWidget* parent);

    // The message for files offered for conversion that are not videos,
    // naming them (the first ten, then how many more).
    static QString notVideoFilesText(const QStringList& fileNames);
};

#endif // TAVRIO_INTAKECHECK_H
