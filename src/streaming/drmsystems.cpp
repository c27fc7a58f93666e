#include "drmsystems.h"

namespace {

const char WidevineId[] = "edef8ba9-79d6-4ace-a3c8-27dcd51d21ed";
const char PlayReadyId[] = "9a04f079-9840-4286-ab92-e65be0885f95";
const char FairPlayId[] = "94ce86fb-07ff-4f43-adb8-93d2fa968ca2";

QString knownSystem(const QString& text)
{
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String(WidevineId)) || lower.contains(QLatin1String("widevine")))
        return QStringLiteral("Widevine");
    if (lower.contains(QLatin1String(PlayReadyId)) || lower.contains(QLatin1String("playready")))
        return QStringLiteral("PlayReady");
    if (lower.contains(QLatin1String(FairPlayId)) || lower.contains(QLatin1String("com.apple.streamingkeydelivery"))
        || lower.contains(QLatin1String("fairplay")))
        return QStringLiteral("FairPlay");
    return QString();
}

} // namespace

QString DrmSystems::nameOfKeyFormat(const QString& keyFormat)
{
    if (keyFormat.isEmpty() || keyFormat == QLatin1String("identity"))
        return QString();
    const QString known = knownSystem(keyFormat);
    return known.isEmpty() ? keyFormat : known;
}

QString DrmSystems::nameOfScheme(const QString& schemeIdUri)
{
    const QString known = knownSystem(schemeIdUri);
    if (!known.isEmpty())
        return known;
    if (schemeIdUri.compare(QLatin1String("urn:mpeg:dash:mp4protection:2011"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Common Encryption");
    return schemeIdUri;
}
