#ifndef TAVRIO_DRMSYSTEMS_H
#define TAVRIO_DRMSYSTEMS_H

#include <QString>

// The names of the content protection systems, recognised by their HLS key
// formats and their DASH scheme identifiers, for the message of a refusal.
namespace DrmSystems {
// "Widevine", "PlayReady", "FairPlay"; the key format itself for another
// system; empty for the plain key file ("identity").
QString nameOfKeyFormat(const QString& keyFormat);
// The system of a DASH ContentProtection scheme identifier; the identifier
// itself for another system.
QString nameOfScheme(const QString& schemeIdUri);
} // namespace DrmSystems

#endif // TAVRIO_DRMSYSTEMS_H
