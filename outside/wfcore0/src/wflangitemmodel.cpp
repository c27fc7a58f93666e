/*
 * Lists the languages the application can show: the source language "en" first, then one entry per
 * code found in translation catalog file names. It also switches the running application between
 * them. refresh scans the translations folder, installTranslators picks the stored choice or else
 * the system language, and setCurrentLanguage stores a user choice. Both go through install, which
 * swaps the QTranslator objects this model owns, marks the current row checked and emits
 * languageChanged. The translators are removed and deleted again when the model is destroyed.
 */
#include "wflangitemmodel.h"

#include "wf.h"
#include "wflog.h"
#include "wfpref.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const char kLanguageKey[] = "Wf_Language";
const char kSourceLanguage[] = "en";

// "tavrio_pt_BR.qm" -> "pt_BR"
QString codeOf(const QString& fileName)
{
    const int sep = fileName.indexOf(QLatin1Char('_'));
    // An underscore at position 0 or a missing ".qm" ending gives an empty code, which refresh
    // skips.
    if (sep <= 0 || !fileName.endsWith(QLatin1String(".qm")))
        return QString();
    // For "tavrio_pt_BR.qm" the first underscore is at 6, so mid(7, 15 - 6 - 1 - 3) takes the 5
    // characters "pt_BR".
    return fileName.mid(sep + 1, fileName.size() - sep - 1 - 3);
}
} // namespace

WfLangItemModel::WfLangItemModel(QObject* parent)
    : QAbstractListModel(parent)
{
    refresh();
}

WfLangItemModel::~WfLangItemModel()
{
    removeTranslators();
}

QString WfLangItemModel::translationsDir()
{
    return Wf::appDirPath() + QStringLiteral("/translations");
}

void WfLangItemModel::refresh()
{
    beginResetModel();
    // The source language stays the first row even when no catalog exists, since its texts need
    // none.
    m_codes = QStringList{QLatin1String(kSourceLanguage)};
    // QDir::Name sorts the files, so the rows after the source language follow file-name order.
    const QStringList files = QDir(translationsDir()).entryList({QStringLiteral("*_*.qm")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QString code = codeOf(f);
        // Several catalogs with one code, such as app_de.qm and plugin_de.qm, give a single row.
        if (!code.isEmpty() && !m_codes.contains(code))
            m_codes << code;
    }
    endResetModel();
}

int WfLangItemModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_codes.size();
}

QVariant WfLangItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_codes.size())
        return QVariant();
    const QString code = m_codes.at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        QString name = QLocale(code).nativeLanguageName();
        if (name.isEmpty())
            name = code;
        // Capitalises the first letter, since some native names start in lower case; name is not
        // empty here because the codes in m_codes are not.
        name[0] = name[0].toUpper();
        return name;
    }
    case CodeRole: return code;
    // Only the row equal to m_current reads as checked; none does while m_current is empty.
    case Qt::CheckStateRole: return code == m_current ? Qt::Checked : Qt::Unchecked;
    default: return QVariant();
    }
}

QStringList WfLangItemModel::languages() const { return m_codes; }
QString WfLangItemModel::currentLanguage() const { return m_current; }
QString WfLangItemModel::currentLangName() const { return m_current; }

bool WfLangItemModel::setCurrentLanguage(const QString& code)
{
    // Codes that refresh did not offer are rejected, and nothing is stored for them.
    if (!m_codes.contains(code)) {
        qCWarning(lcWfSkin) << "no translation for" << code;
        return false;
    }
    // The choice is stored before installing, so installTranslators picks it up on the next start.
    WfPref::instance()->setValue(QLatin1String(kLanguageKey), code);
    // Reinstalls when the code changes, or when a non-source language is current but no catalog is
    // loaded, so calling again after a failed load retries it.
    if (code != m_current || (m_translators.isEmpty() && code != QLatin1String(kSourceLanguage)))
        install(code);
    return true;
}

void WfLangItemModel::installTranslators()
{
    QString code = WfPref::instance()->value(QLatin1String(kLanguageKey)).toString();
    // An empty or unknown stored value falls back to the system locale: an exact match such as
    // "de_DE" first, then its language part "de", else the source language.
    if (!m_codes.contains(code)) {
        // No choice stored yet: the system's language when we have it.
        const QString system = QLocale::system().name(); // e.g. "de_DE"
        if (m_codes.contains(system))
            code = system;
        else if (m_codes.contains(system.section(QLatin1Char('_'), 0, 0)))
            code = system.section(QLatin1Char('_'), 0, 0);
        else
            code = QLatin1String(kSourceLanguage);
    }
    install(code);
}

void WfLangItemModel::removeTranslators()
{
    for (QTranslator* t : qAsConst(m_translators)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    m_translators.clear();
}

void WfLangItemModel::install(const QString& code)
{
    // Catalogs of the previous language are removed first; for the source language that alone
    // restores the untranslated texts.
    removeTranslators();
    m_current = code;
    if (code != QLatin1String(kSourceLanguage)) {
        // The glob "*_de.qm" also matches names like "app_x_de.qm"; the codeOf check keeps only
        // files whose whole code after the first underscore is the requested one.
        const QStringList files =
            QDir(translationsDir()).entryList({QStringLiteral("*_") + code + QStringLiteral(".qm")}, QDir::Files);
        QStringList paths;
        for (const QString& f : files)
            if (codeOf(f) == code)
                paths << translationsDir() + QLatin1Char('/') + f;
        // Qt's own texts (standard buttons) when the system ships them.
        paths << QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + code
                     + QStringLiteral(".qm");
        // Each path that fails to load, such as an absent qtbase file, is dropped; the model owns
        // every translator it keeps.
        for (const QString& path : qAsConst(paths)) {
            auto* t = new QTranslator;
            if (t->load(path)) {
                m_translators << t;
                QCoreApplication::installTranslator(t);
            } else {
                delete t;
            }
        }
        qCDebug(lcWfSkin) << "language" << code << "catalogs:" << m_translators.size();
    }
    // Every row's check state may change, so the whole list is reported; the guard keeps the range
    // valid when the list is empty.
    if (!m_codes.isEmpty())
        emit dataChanged(index(0), index(m_codes.size() - 1), {Qt::CheckStateRole});
    emit languageChanged(code);
}
