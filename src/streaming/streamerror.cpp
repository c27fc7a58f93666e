#include "streamerror.h"

#include <QCoreApplication>

QString StreamError::text() const
{
    const char* context = "StreamError";
    switch (m_code) {
    case None:
        return QString();
    case Malformed:
        return QCoreApplication::translate(context, "The stream's manifest cannot be read: %1").arg(m_detail);
    case Protected:
        return QCoreApplication::translate(context, "The stream is protected by DRM (%1); it cannot be downloaded.")
            .arg(m_detail);
    case Unsupported:
        return QCoreApplication::translate(context, "This kind of stream is not supported: %1").arg(m_detail);
    case NoMedia:
        return QCoreApplication::translate(context, "The stream's manifest offers nothing to download.");
    case Network:
        return QCoreApplication::translate(context, "A part of the stream could not be downloaded: %1").arg(m_detail);
    case Redirects:
        return QCoreApplication::translate(context, "The stream's server redirects too often or to an address "
                                                    "that is not http or https: %1")
            .arg(m_detail);
    case Disk:
        return QCoreApplication::translate(context, "A file of the stream could not be written: %1").arg(m_detail);
    case Join:
        return QCoreApplication::translate(context, "The stream's parts could not be joined into one file: %1")
            .arg(m_detail);
    }
    return QString();
}
