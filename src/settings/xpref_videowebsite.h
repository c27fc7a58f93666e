#ifndef TAVRIO_XPREF_VIDEOWEBSITE_H
#define TAVRIO_XPREF_VIDEOWEBSITE_H

#include <QObject>
#include <QString>
#include <QStringList>

// Accounts of the video sites that need a log-in, kept in the framework's
// preference store under "Pref_VideoWeb_User_<i>" and "Pref_VideoWeb_Pswd_<i>".
// Site index 0 is Niconico. Three parallel lists: log-in endpoints, user names
// and passwords (stored, enciphered form). Beside them, whether videos are
// taken from pages of any site ("Pref_VideoWeb_AnySite", default on) and
// the preferred quality of streams offered in several variants
// ("Pref_VideoWeb_StreamQuality", the values of StreamQuality::Choice,
// default 0: the highest).
class XPref_VideoWebSite : public QObject
{
    Q_OBJECT
public:
    enum SITE_INDEX { NICO_SITE = 0 };

    static XPref_VideoWebSite* instance();

    void load();
    void save();
    void resetDefaults();

    QStringList loginUrls() const { return m_loginUrls; }
    // The log-in endpoint of site `index`; empty outside the list.
    QString loginUrl(int index) const;
    // Empty outside the list.
    QString userName(int index) const;
    // The clear password of site `index`; empty outside the list.
    QString password(int index) const;
    // The stored (enciphered) password of site `index`; empty outside the list.
    QString storedPassword(int index) const;

    bool anySite() const { return m_anySite; }
    void setAnySite(bool on) { m_anySite = on; }
    int streamQuality() const { return m_streamQuality; }
    // Values outside 0 to 5 become 0.
    void setStreamQuality(int choice);

    // Both do nothing for an index outside the list.
    void setUserName(const QString& name, int index);
    void setPassword(const QString& password, int index);

signals:
    // Emitted by the preferences dialog after it changed the account of site
    // `index`.
    void dataChanged(int index);

private:
    XPref_VideoWebSite();

    QStringList m_loginUrls;
    QStringList m_userNames;
    QStringList m_passwords;
    bool m_anySite = true;
    int m_streamQuality = 0;
};

#endif // TAVRIO_XPREF_VIDEOWEBSITE_H
