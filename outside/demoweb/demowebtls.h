#ifndef DEMOWEBTLS_H
#define DEMOWEBTLS_H

#include <QScopedPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

class QTemporaryDir;

// The demo web's own certificate authority and the server certificate it
// signs for every served domain, made with the openssl program. Only clients
// that add caCertificate() to their configuration trust the server.
class DemoWebTls
{
public:
    DemoWebTls();
    ~DemoWebTls();

    // Makes (or, in a folder that already holds a valid set, reuses) the
    // authority and the server certificate. An empty folder means a fresh
    // temporary folder that lives as long as this object.
    bool prepare(const QString& dir, QString* error);

    QSslCertificate caCertificate() const { return m_ca; }
    QSslCertificate serverCertificate() const { return m_cert; }
    QString directory() const { return m_dir; }
    // Server-side configuration for an accepted tunnel.
    QSslConfiguration serverConfiguration() const;

private:
    bool load(QString* error);
    bool run(const QStringList& arguments, QString* error) const;

    QScopedPointer<QTemporaryDir> m_temp;
    QString m_dir;
    QSslCertificate m_ca;
    QSslCertificate m_cert;
    QSslKey m_key;
};

#endif // DEMOWEBTLS_H
