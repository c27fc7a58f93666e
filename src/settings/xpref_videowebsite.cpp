/*
 * Keeps the log-in accounts of video sites and two stream options, and moves them to and from the
 * framework's preference store. The login URLs are fixed in code, and their count decides how many
 * user and password keys load() reads and save() writes, one pair per index. Lookups and setters
 * check the index first and give or change nothing outside the lists. Passwords are enciphered
 * when set and deciphered only when read through password().
 */
#include "xpref_videowebsite.h"

#include "passwordcipher.h"
#include "sitehosts.h"

#include <wfpref.h>

namespace {
// The site index becomes part of the key, so index 0 reads and writes "Pref_VideoWeb_User_0".
QString userKey(int index)
{
    return QStringLiteral("Pref_VideoWeb_User_%1").arg(index);
}

QString passwordKey(int index)
{
    return QStringLiteral("Pref_VideoWeb_Pswd_%1").arg(index);
}

const char AnySiteKey[] = "Pref_VideoWeb_AnySite";
const char StreamQualityKey[] = "Pref_VideoWeb_StreamQuality";

// Negative indexes are refused as well as those past the end.
bool inList(const QStringList& list, int index)
{
    return index >= 0 && index < list.size();
}
} // namespace

XPref_VideoWebSite* XPref_VideoWebSite::instance()
{
    static XPref_VideoWebSite group;
    return &group;
}

XPref_VideoWebSite::XPref_VideoWebSite()
{
    resetDefaults();
    load();
}

void XPref_VideoWebSite::resetDefaults()
{
    // One site, with an empty user and password, so the three lists have equal lengths from the
    // start.
    m_loginUrls = QStringList{QString::fromLatin1(NICO_LOGIN_URL)};
    m_userNames = QStringList{QString()};
    m_passwords = QStringList{QString()};
    m_anySite = true;
    m_streamQuality = 0;
}

void XPref_VideoWebSite::setStreamQuality(int choice)
{
    // For example 3 stays 3, while 7 or -1 becomes 0.
    m_streamQuality = choice >= 0 && choice <= 5 ? choice : 0;
}

void XPref_VideoWebSite::load()
{
    // The lists are rebuilt from the fixed URL list, so the user and password lists always get one
    // entry per URL, empty when nothing is stored.
    m_loginUrls.clear();
    m_userNames.clear();
    m_passwords.clear();
    m_loginUrls.append(QString::fromLatin1(NICO_LOGIN_URL));
    WfPref* pref = WfPref::instance();
    for (int i = 0; i < m_loginUrls.size(); ++i) {
        m_userNames.append(pref->value(userKey(i)).toString());
        m_passwords.append(pref->value(passwordKey(i)).toString());
    }
    m_anySite = pref->value(QLatin1String(AnySiteKey), true).toBool();
    // Going through the setter makes an out-of-range stored quality read as 0.
    setStreamQuality(pref->value(QLatin1String(StreamQualityKey), 0).toInt());
}

void XPref_VideoWebSite::save()
{
    WfPref* pref = WfPref::instance();
    for (int i = 0; i < m_loginUrls.size(); ++i) {
        // value(i) gives an empty string past the end, so a shorter list still writes each key.
        pref->setValue(userKey(i), m_userNames.value(i));
        pref->setValue(passwordKey(i), m_passwords.value(i));
    }
    pref->setValue(QLatin1String(AnySiteKey), m_anySite);
    pref->setValue(QLatin1String(StreamQualityKey), m_streamQuality);
}

QString XPref_VideoWebSite::loginUrl(int index) const
{
    return inList(m_loginUrls, index) ? m_loginUrls.at(index) : QString();
}

QString XPref_VideoWebSite::userName(int index) const
{
    return inList(m_userNames, index) ? m_userNames.at(index) : QString();
}

QString XPref_VideoWebSite::password(int index) const
{
    // The stored form is deciphered on each call; nothing clear is kept in memory.
    return inList(m_passwords, index) ? decipherText(m_passwords.at(index)) : QString();
}

QString XPref_VideoWebSite::storedPassword(int index) const
{
    return inList(m_passwords, index) ? m_passwords.at(index) : QString();
}

void XPref_VideoWebSite::setUserName(const QString& name, int index)
{
    if (inList(m_userNames, index))
        m_userNames[index] = name;
}

void XPref_VideoWebSite::setPassword(const QString& password, int index)
{
    // Only the enciphered form is kept, so storedPassword() and save() never see the clear text.
    if (inList(m_passwords, index))
        m_passwords[index] = encipherText(password);
}
