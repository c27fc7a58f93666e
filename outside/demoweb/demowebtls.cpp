/*
 * Makes a private certificate authority and an EC server certificate in a folder by running the
 * openssl program, then reads them back for a Qt server TLS configuration. prepare picks the
 * folder (a temporary one, or a given one it first tries to reuse through load). When it must make
 * new files, it writes an extension file that lists every served domain and its wildcard, makes
 * the authority, makes a key and signing request, and signs that request. load accepts a set only
 * when it is valid for at least another day and names every domain, and only then fills the
 * members that serverConfiguration uses.
 */
#include "demowebtls.h"

#include "demowebcatalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const char kCaCert[] = "demoweb-ca.pem";
const char kCaKey[] = "demoweb-ca.key";
const char kCert[] = "demoweb-server.pem";
const char kKey[] = "demoweb-server.key";
const char kRequest[] = "demoweb-server.csr";
const char kExtensions[] = "demoweb-server.ext";

// An unreadable file gives an empty array, so load sees an empty certificate list or a null key
// and rejects the set.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

DemoWebTls::DemoWebTls() = default;
DemoWebTls::~DemoWebTls() = default;

// Runs in m_dir so the bare file names in the arguments resolve there. Output and errors are
// merged so their text ends up in the error message. It waits 10 s to start and 60 s to finish,
// and kills a process that is still running. error must not be null.
bool DemoWebTls::run(const QStringList& arguments, QString* error) const
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForStarted(10000) || !openssl.waitForFinished(60000)
        || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (openssl.state() != QProcess::NotRunning) {
            openssl.kill();
            openssl.waitForFinished(5000);
        }
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()).trimmed() + openssl.errorString());
        return false;
    }
    return true;
}

bool DemoWebTls::load(QString* error)
{
    const QDir d(m_dir);
    const QList<QSslCertificate> ca = QSslCertificate::fromData(readFile(d.filePath(QLatin1String(kCaCert))));
    const QList<QSslCertificate> cert = QSslCertificate::fromData(readFile(d.filePath(QLatin1String(kCert))));
    const QSslKey key(readFile(d.filePath(QLatin1String(kKey))), QSsl::Ec);
    // A set that expires within a day counts as unusable, so prepare makes a new one instead of
    // serving it.
    const QDateTime soon = QDateTime::currentDateTimeUtc().addDays(1);
    if (ca.isEmpty() || cert.isEmpty() || key.isNull() || ca.first().expiryDate() < soon
        || cert.first().expiryDate() < soon || cert.first().effectiveDate() > QDateTime::currentDateTimeUtc()) {
        if (error)
            *error = QStringLiteral("no usable certificates in %1").arg(m_dir);
        return false;
    }
    // A set made for another list of domains is made again.
    const QStringList names = cert.first().subjectAlternativeNames().values(QSsl::DnsEntry);
    // Each domain needs both its bare and wildcard names, which are the two entries prepare
    // writes. For example, "a.com" needs "a.com" and "*.a.com".
    for (const QString& domain : DemoWebCatalogue::servedDomains()) {
        if (!names.contains(domain) || !names.contains(QStringLiteral("*.") + domain)) {
            if (error)
                *error = QStringLiteral("the certificate in %1 does not name %2").arg(m_dir, domain);
            return false;
        }
    }
    // The members change only after every check passes, so a failed load keeps the previous set.
    m_ca = ca.first();
    m_cert = cert.first();
    m_key = key;
    return true;
}

bool DemoWebTls::prepare(const QString& dir, QString* error)
{
    // Lets run and load write the message without checking for a null pointer.
    QString dummy;
    if (!error)
        error = &dummy;
    if (dir.isEmpty()) {
        // A fresh temporary folder holds nothing to reuse, so this path always makes new files.
        m_temp.reset(new QTemporaryDir);
        if (!m_temp->isValid()) {
            *error = QStringLiteral("cannot create a temporary folder for the certificates");
            return false;
        }
        m_dir = m_temp->path();
    } else {
        m_dir = dir;
        if (!QDir().mkpath(m_dir)) {
            *error = QStringLiteral("cannot create %1").arg(m_dir);
            return false;
        }
        // A failed reuse is silent and falls through to making the files again, which overwrites
        // the old ones.
        if (load(nullptr))
            return true;
    }

    QStringList names;
    for (const QString& domain : DemoWebCatalogue::servedDomains())
        names << QStringLiteral("DNS:") + domain << QStringLiteral("DNS:*.") + domain;
    QFile ext(QDir(m_dir).filePath(QLatin1String(kExtensions)));
    if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write %1").arg(ext.fileName());
        return false;
    }
    // Marks the server certificate as not being an authority and as meant for server
    // authentication. The same subjectAltName list is what load later checks.
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=" + names.join(QLatin1Char(',')).toLatin1() + "\n");
    ext.close();

    const QString ec = QStringLiteral("ec_paramgen_curve:prime256v1");
    // The current time in milliseconds, in hex, so 255 ms would give "0xff". The serial differs
    // between runs made in different milliseconds.
    const QString serial = QStringLiteral("0x%1").arg(QDateTime::currentMSecsSinceEpoch(), 0, 16);
    // The three steps are joined by &&, so the first failure stops the rest and leaves its message
    // in error. They make the self-signed authority (3650 days), then the server key and request,
    // then sign the request for 825 days.
    const bool made =
        run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), ec, QStringLiteral("-nodes"), QStringLiteral("-keyout"),
             QLatin1String(kCaKey), QStringLiteral("-out"), QLatin1String(kCaCert), QStringLiteral("-days"),
             QStringLiteral("3650"), QStringLiteral("-subj"), QStringLiteral("/O=Tavrio demo web/CN=Demo Web Test CA"),
             QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
             QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}, error)
        && run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                ec, QStringLiteral("-nodes"), QStringLiteral("-keyout"), QLatin1String(kKey),
                QStringLiteral("-out"), QLatin1String(kRequest), QStringLiteral("-subj"),
                QStringLiteral("/O=Tavrio demo web/CN=secure.nicovideo.jp")}, error)
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QLatin1String(kRequest),
                QStringLiteral("-CA"), QLatin1String(kCaCert), QStringLiteral("-CAkey"), QLatin1String(kCaKey),
                QStringLiteral("-set_serial"), serial, QStringLiteral("-days"), QStringLiteral("825"),
                QStringLiteral("-extfile"), QLatin1String(kExtensions), QStringLiteral("-out"), QLatin1String(kCert)},
               error);
    // Reading the new files back checks them and fills the members.
    return made && load(error);
}

QSslConfiguration DemoWebTls::serverConfiguration() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(m_cert);
    c.setPrivateKey(m_key);
    // The server does not ask clients for a certificate.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    c.setProtocol(QSsl::TlsV1_2OrLater);
    return c;
}
