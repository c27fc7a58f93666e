#ifndef XPROFILEMODEL_H
#define XPROFILEMODEL_H

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;

// The output presets the program offers: their identifiers, display names
// and short names in the preset library's order, followed by the entry that
// means "no conversion" (the empty identifier). It fills the preset choosers
// of the dialogs and keeps the preset offered for new tasks.
class XProfileModel : public QObject
{
    Q_OBJECT
public:
    // The one model of the program, reading the "Profiles" folder beside it.
    static XProfileModel* instance();

    // A model of the presets in another folder (the program uses instance()).
    explicit XProfileModel(const QString& profilesDir, QObject* parent = nullptr);

    QStringList ids() const { return m_ids; }
    QStringList names() const { return m_names; }
    QStringList shortNames() const { return m_shortNames; }

    // Appends one item per preset (the identifier as Qt::UserRole data) and,
    // when withNoConvert, the no-conversion entry; then selects the default.
    void fillCombo(QComboBox* combo, bool withNoConvert) const;
    static QString currentId(const QComboBox* combo);
    void setDefaultFromCombo(const QComboBox* combo);
    bool isChangedInCombo(const QComboBox* combo) const;
    // Removes the no-conversion entry and, when show, appends it at the end.
    void setNoConvertEntry(QComboBox* combo, bool show) const;

    QString defaultProfileId() const { return m_defaultProfileId; }
    // Also stores the preset in the task preferences when it differs there.
    void setDefaultProfileId(const QString& id);
    // The short name of a preset; empty for an unknown identifier.
    QString shortNameOf(const QString& id) const;

    // The "|"-separated identifiers an edition code limits the list to;
    // empty for an edition that lists every preset.
    static QString editionFilter(const QString& editionCode);
    static QString noConvertText();

private:
    void load(const QString& profilesDir);

    QStringList m_ids;
    QStringList m_names;
    QStringList m_shortNames;
    QString m_defaultProfileId;
};

#endif // XPROFILEMODEL_H
