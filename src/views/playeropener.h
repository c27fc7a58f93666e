#ifndef PLAYEROPENER_H
#define PLAYEROPENER_H

#include <QObject>
#include <QString>

// Opens a file with the desktop's program for its type. Whether the file is
// there and whether the desktop has a program for it are looked up on a
// worker thread (both read the disk); the answer comes back as played().
class PlayerOpener : public QObject
{
    Q_OBJECT
public:
    enum Outcome { Opened, FileMissing, NoPlayer };
    Q_ENUM(Outcome)

    explicit PlayerOpener(QObject* parent = nullptr);

    void play(const QString& fileName);

    // What play() finds, without opening anything; reads the disk.
    static Outcome lookUp(const QString& fileName);
    // What the user is told of an outcome; empty for Opened.
    static QString problemText(const QString& fileName, Outcome outcome);

signals:
    void played(const QString& fileName, PlayerOpener::Outcome outcome);

private:
    void open(const QString& fileName, Outcome found);
};

#endif // PLAYEROPENER_H
