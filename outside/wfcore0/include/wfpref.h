#ifndef WFPREF_H
#define WFPREF_H

#include "wfcore0_global.h"
#include <QHash>
#include <QMap>
#include <QObject>
#include <QVariant>

class QTimer;
class QMutex;

// The persistent preference store and the product configuration.
//
// Values live in memory and are written to Wf::appDataPath()/preferences.ini,
// a typed INI file (see README.md) written atomically and readable only by its
// owner. setValue(..., true) writes at once; otherwise the file is written a
// moment later and at exit. A file that cannot be read in part keeps its
// unreadable lines: they are written back unchanged.
//
// The product configuration (product name, code name, company, default preset,
// registry key) comes from "product.ini" beside the program, group [Product];
// the environment variable WF_PRODUCT_CONFIG names another file.
class WFCORE0_EXPORT WfPref : public QObject
{
    Q_OBJECT
public:
    // Process-wide store, created on first use and written at exit.
    static WfPref* instance();

    QVariant value(const QString& key, const QVariant& def = QVariant()) const;
    // A null value removes the key.
    void setValue(const QString& key, const QVariant& value, bool flush = false);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    QStringList keys() const;
    // Writes pending changes now. Returns false when the file could not be written.
    bool sync();

    // Full path of the store file.
    QString fileName() const;
    // Switches to another store file (pending changes go to the old one first).
    void setFileName(const QString& fileName);
    // Drops the values in memory and reads the file again.
    void reload();
    // Delay before changes made without flush are written.
    void setWriteDelay(int ms);

    QString product_name() const;
    QString product_codename() const;
    QString company_title() const;
    QString default_profile() const;
    QString registry_key() const;
    // Any key of the [Product] group.
    QString productValue(const QString& key) const;
    // Test seam: overrides one product configuration value in this process.
    void setProductValue(const QString& key, const QString& value);
    // File the product configuration was read from.
    QString productConfigFile() const;

    // Name of the current skin ("native" unless another was chosen) and its folder.
    QString skinName() const;
    QString skinDir() const;

    // Whether skinned frames may use a translucent background.
    void setTanslucentWhenSkin(bool on);
    bool tanslucentWhenSkin() const;

signals:
    void valueChanged(const QString& key);

private:
    WfPref();
    ~WfPref() override;
    void loadProduct();
    void resolveFileName() const;
    void ensureLoaded() const;
    void loadLocked() const;
    bool writeLocked();
    void scheduleWrite();
    friend struct WfPrefHolder;

    mutable QString m_fileName;
    mutable bool m_loaded = false;
    mutable QMap<QString, QVariant> m_values;
    mutable QMap<QString, QString> m_rawLines; // unreadable entries, kept as found
    bool m_dirty = false;
    bool m_translucent = false;
    int m_writeDelay = 1000;
    QHash<QString, QString> m_product;
    QString m_productFile;
    QTimer* m_timer = nullptr;
    QMutex* m_mutex = nullptr;
};

#endif // WFPREF_H
