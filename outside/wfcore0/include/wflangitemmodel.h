#ifndef WFLANGITEMMODEL_H
#define WFLANGITEMMODEL_H

#include "wfcore0_global.h"
#include <QAbstractListModel>
#include <QStringList>

class QTranslator;

// The languages the program can show: English (the language of the sources)
// and every language with a translation "<catalog>_<code>.qm" in
// <app dir>/translations. Switching installs that language's catalogs (and
// Qt's own when the system has them); Qt then sends QEvent::LanguageChange to
// every widget. The choice is stored in WfPref ("Wf_Language").
class WFCORE0_EXPORT WfLangItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { CodeRole = Qt::UserRole + 1 };

    explicit WfLangItemModel(QObject* parent = nullptr);
    ~WfLangItemModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void refresh();
    QStringList languages() const; // codes, "en" first
    // Code of the current language, e.g. "en" or "de".
    QString currentLanguage() const;
    QString currentLangName() const;
    // False for a language without a translation.
    bool setCurrentLanguage(const QString& code);
    // Installs the stored language, or the system's when none is stored.
    void installTranslators();
    // Folder searched for translations.
    static QString translationsDir();

signals:
    void languageChanged(const QString& code);

private:
    void install(const QString& code);
    void removeTranslators();

    QStringList m_codes;
    QString m_current = QStringLiteral("en");
    QList<QTranslator*> m_translators;
};

#endif // WFLANGITEMMODEL_H
