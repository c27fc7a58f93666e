/*
 * Loads the output presets from a folder through the preset library, keeping three parallel lists
 * (identifiers, display names, short names) with the no-conversion entry last at the empty
 * identifier. The preset offered for new tasks is read from the task preferences once at
 * construction. It is written back there whenever setDefaultProfileId changes it. The combo
 * helpers store each identifier as item data and find the no-conversion item by its empty data.
 */
#include "xprofilemodel.h"

#include "xpref_task.h"

#include "presetmanager.h"
#include "presetprofile.h"
#include "wfpref.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>

namespace {

// Edition codes that name a device family, and the presets each one offers.
struct EditionPresets {
    const char* word;
    const char* filter;
};

// Searched in order, and the first word found in the edition code wins; a code holding both
// "audio" and "ipod" gets the audio filter.
const EditionPresets kEditionPresets[] = {
    {"audio", "mp3|wav"},
    {"ipod", "ipod|mp4|mov|mp3"},
    {"psp", "psp|mp4|mp3"},
    {"mobile", "3gp|mp4|mp3"},
};

} // namespace

XProfileModel* XProfileModel::instance()
{
    // A function-local static, built on the first call; that call must come after the
    // QCoreApplication exists, since applicationDirPath reads it.
    static XProfileModel model(QCoreApplication::applicationDirPath() + QStringLiteral("/Profiles"));
    return &model;
}

XProfileModel::XProfileModel(const QString& profilesDir, QObject* parent)
    : QObject(parent)
    , m_defaultProfileId(QStringLiteral("ipod"))
{
    // An empty stored value counts as nothing stored, so the default stays "ipod".
    const QString stored = XPref_Task::instance()->profileId();
    if (!stored.isEmpty())
        m_defaultProfileId = stored;
    load(profilesDir);
}

QString XProfileModel::editionFilter(const QString& editionCode)
{
    // Checked before the table, so any code containing "download" lists every preset even if it
    // also contains a device word, e.g. "ipod_download".
    if (editionCode.contains(QLatin1String("download")))
        return QString();
    for (const auto& edition : kEditionPresets) {
        if (editionCode.contains(QLatin1String(edition.word)))
            return QString::fromLatin1(edition.filter);
    }
    return QString();
}

QString XProfileModel::noConvertText()
{
    return tr("Same Format as Source (Do not convert)");
}

void XProfileModel::load(const QString& profilesDir)
{
    PresetManager& manager = PresetManager::GetInstance();
    // The edition filter is handed to the library before Load, so the list read back below follows
    // it.
    manager.SetIDFilter(editionFilter(WfPref::instance()->product_codename()).toStdWString());
    const std::wstring folder = profilesDir.toStdWString();
    manager.Load(folder);
    for (const PresetProfileInfo& info : manager.GetProfileInfos()) {
        m_ids.append(QString::fromStdWString(info.GetID()));
        m_names.append(QString::fromStdWString(info.GetName()));
        PresetProfile preset;
        preset.SetID(info.GetID());
        // Each preset is loaded again on its own only to read its short name.
        preset.Load(folder);
        m_shortNames.append(QString::fromStdWString(preset.GetSName()));
    }
    // The sentinel appended last keeps the three lists the same length and makes last() the
    // no-conversion entry.
    m_ids.append(QString());
    m_names.append(noConvertText());
    m_shortNames.append(noConvertText());
}

void XProfileModel::fillCombo(QComboBox* combo, bool withNoConvert) const
{
    if (!combo)
        return;
    // The last list entry is the sentinel; it is added only when withNoConvert.
    const int presets = m_ids.size() - 1;
    for (int i = 0; i < presets; ++i)
        combo->addItem(QIcon(), m_names.at(i), m_ids.at(i));
    if (withNoConvert)
        combo->addItem(QIcon(), m_names.last(), QString());
    const int wanted = m_ids.indexOf(m_defaultProfileId);
    // The index comes from m_ids, which match the combo items one to one. With 5 presets, no
    // sentinel and an empty default, indexOf gives 5, equal to count(), so item 0 is chosen.
    combo->setCurrentIndex(wanted >= 0 && wanted < combo->count() ? wanted : 0);
}

QString XProfileModel::currentId(const QComboBox* combo)
{
    return combo ? combo->currentData(Qt::UserRole).toString() : QString();
}

void XProfileModel::setDefaultFromCombo(const QComboBox* combo)
{
    setDefaultProfileId(currentId(combo));
}

bool XProfileModel::isChangedInCombo(const QComboBox* combo) const
{
    // A null combo yields the empty identifier, so it counts as changed unless the default is the
    // no-conversion entry.
    return currentId(combo) != m_defaultProfileId;
}

void XProfileModel::setNoConvertEntry(QComboBox* combo, bool show) const
{
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        // Only the first item with empty data is removed, then the entry is appended at the end
        // when show is true.
        if (combo->itemData(i, Qt::UserRole).toString().isEmpty()) {
            combo->removeItem(i);
            break;
        }
    }
    if (show)
        combo->addItem(QIcon(), m_names.last(), QString());
}

void XProfileModel::setDefaultProfileId(const QString& id)
{
    if (id == m_defaultProfileId)
        return;
    m_defaultProfileId = id;
    XPref_Task* prefs = XPref_Task::instance();
    // Skips the write and save when the preferences already hold this identifier.
    if (prefs->profileId() != id) {
        prefs->setProfileId(id);
        prefs->save();
    }
}

QString XProfileModel::shortNameOf(const QString& id) const
{
    const int i = m_ids.indexOf(id);
    // The empty identifier finds the sentinel, so it returns the no-conversion text rather than an
    // empty string.
    return i >= 0 ? m_shortNames.at(i) : QString();
}
