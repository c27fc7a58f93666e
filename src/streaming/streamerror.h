#ifndef TAVRIO_STREAMERROR_H
#define TAVRIO_STREAMERROR_H

#include <QMetaType>
#include <QString>

// Why a stream cannot be fetched, with the detail its message names (the
// protection system, the malformed line, the HTTP status ...).
class StreamError
{
public:
    enum Code {
        None,
        Malformed,      // the manifest cannot be read
        Protected,      // DRM: refused at once, we do not break protection
        Unsupported,    // a form this program does not fetch (live DASH, ...)
        NoMedia,        // no variant or representation to fetch
        Network,        // a request failed for good
        Redirects,      // too many redirects, or one to another scheme
        Disk,           // a work file could not be written
        Join            // the streams could not be put into the container
    };

    StreamError() = default;
    StreamError(Code code, const QString& detail = QString())
        : m_code(code)
        , m_detail(detail)
    {
    }

    Code code() const { return m_code; }
    QString detail() const { return m_detail; }
    bool isError() const { return m_code != None; }
    // The reason in the program's words, translated.
    QString text() const;

private:
    Code m_code = None;
    QString m_detail;
};

Q_DECLARE_METATYPE(StreamError)

#endif // TAVRIO_STREAMERROR_H
