#ifndef WINESESSION_H
#define WINESESSION_H

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A private Wine installation for one test program: a fresh prefix in a
// temporary folder, headless (the "null" graphics driver, so message boxes are
// real windows that nobody sees), no downloads of optional components. Runs
// Windows programs and the registry tool in it and reads the registry back.
class WineSession
{
public:
    // Values of one key by name ("" is the unnamed value). Values that are not
    // plain strings read as "<type>:<data>".
    using Values = QMap<QString, QString>;
    // A key and its subkeys by path relative to it ("" is the key itself).
    using Tree = QMap<QString, Values>;

    struct Result
    {
        bool finished = false;
        int exitCode = -1;
        QString output;
        QString errors;
        QStringList lines() const;
    };

    WineSession(QString wine, QString wineServer);
    ~WineSession();

    // Creates and initialises the prefix; false with a reason in error.
    bool start(QString* error);
    // Ends the prefix's server and every process still running in it.
    void stop();

    // wine64 with arguments, extra environment on top of the session's.
    Result run(const QStringList& arguments, const QProcessEnvironment& extra = QProcessEnvironment(),
               int timeoutMs = 120000) const;

    // The key (for example "HKLM\Software\Classes\CLSID\{...}") with all its
    // subkeys, or nothing when it does not exist.
    std::optional<Tree> query(const QString& key) const;
    bool setDefaultValue(const QString& key, const QString& data) const;
    // Deletes the key and its subkeys; true also when it did not exist.
    bool deleteKey(const QString& key) const;

    // Windows path of a file or folder of this machine (through drive Z:).
    static QString windowsPath(const QString& path);
    // The Unix folder behind drive C: of the prefix.
    QString driveC() const;
    QString rootFolder() const;

private:
    static Result execute(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                          int timeoutMs);

    QString m_wine;
    QString m_wineServer;
    QTemporaryDir m_root;
    QString m_prefix;
    QProcessEnvironment m_environment;
    bool m_started = false;
};

#endif // WINESESSION_H
