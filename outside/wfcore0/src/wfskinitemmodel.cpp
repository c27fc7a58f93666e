/*
 * Lists skin folders under the application's skins folder as a flat model, keeping only folders
 * that hold a style.qss and putting the "native" skin first. The model owns the WfSkin objects and
 * recreates them on each refresh(). The current skin is the one named in preferences, or the first
 * row when that name is not found. Selecting a skin stores its name, applies its style sheet and
 * font to the QApplication and signals views; font family and size level live in preferences and
 * are applied to the application font on each change.
 */
#include "wfskinitemmodel.h"

#include "wf.h"
#include "wflog.h"
#include "wfpref.h"
#include "wfskin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>

namespace {
// The same font keys are read directly by WfSkin, so both classes must use these names.
const char kSkinKey[] = "Wf_Skin";
const char kFamilyKey[] = "Wf_FontFamily";
const char kLevelKey[] = "Wf_FontSizeLevel";
}

WfSkinItemModel::WfSkinItemModel(QObject* parent)
    : QAbstractListModel(parent)
{
    refresh();
}

QString WfSkinItemModel::defaultSkinName() { return QStringLiteral("native"); }

void WfSkinItemModel::refresh()
{
    // Deleting the old skins inside the reset keeps views from using them; any WfSkin pointer kept
    // from before a refresh is invalid afterwards.
    beginResetModel();
    qDeleteAll(m_skins);
    m_skins.clear();
    const QDir skins(Wf::appDirPath() + QStringLiteral("/skins"));
    // Entries are sorted by name; the default skin is moved to row 0 only when its folder exists.
    QStringList names = skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The default skin comes first.
    if (names.removeAll(defaultSkinName()) > 0)
        names.prepend(defaultSkinName());
    for (const QString& name : qAsConst(names)) {
        // Folders without a style.qss are skipped.
        if (QFileInfo::exists(skins.filePath(name) + QStringLiteral("/style.qss")))
            m_skins << new WfSkin(skins.filePath(name), this);
    }
    endResetModel();
}

int WfSkinItemModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: no item has children.
    return parent.isValid() ? 0 : m_skins.size();
}

QVariant WfSkinItemModel::data(const QModelIndex& index, int role) const
{
    // skinAt returns null for any row out of range, including the row of an invalid index.
    WfSkin* s = skinAt(index.row());
    if (!index.isValid() || !s)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return s->title();
    case NameRole: return s->name();
    case PathRole: return s->dir().absolutePath();
    // Only the current skin's row is checked.
    case Qt::CheckStateRole: return s->name() == currentSkinName() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
        const QFileInfo preview = s->file(QStringLiteral("preview.png"));
        // A skin without preview.png has no decoration.
        return preview.exists() ? QIcon(preview.absoluteFilePath()) : QVariant();
    }
    default: return QVariant();
    }
}

WfSkin* WfSkinItemModel::skin(const QString& name) const
{
    for (WfSkin* s : m_skins)
        if (s->name() == name)
            return s;
    return nullptr;
}

WfSkin* WfSkinItemModel::skinAt(int row) const
{
    return row >= 0 && row < m_skins.size() ? m_skins.at(row) : nullptr;
}

QString WfSkinItemModel::currentSkinName() const
{
    return WfPref::instance()->skinName();
}

WfSkin* WfSkinItemModel::currentSkin() const
{
    if (WfSkin* s = skin(currentSkinName()))
        return s;
    // Falls back to the first row; null only when no skins were found.
    return m_skins.isEmpty() ? nullptr : m_skins.first();
}

bool WfSkinItemModel::setCurrentSkin(const QString& name)
{
    WfSkin* next = skin(name);
    if (!next) {
        qCWarning(lcWfSkin) << "no such skin:" << name;
        return false;
    }
    // The early return needs both tests: if the stored name is missing and row 0 is current by
    // fallback, choosing row 0 still writes its name. E.g. stored "gone", current "native";
    // setCurrentSkin("native") stores "native".
    if (next == currentSkin() && WfPref::instance()->value(QLatin1String(kSkinKey)).toString() == name)
        return true;
    // Emitted before the preference changes, so receivers still see the old current skin.
    emit skinAboutToChange(next);
    WfPref::instance()->setValue(QLatin1String(kSkinKey), name);
    applyCurrentSkin();
    if (!m_skins.isEmpty())
        emit dataChanged(index(0), index(m_skins.size() - 1), {Qt::CheckStateRole});
    emit skinChanged(next);
    return true;
}

void WfSkinItemModel::applyCurrentSkin()
{
    // Does nothing without a GUI application or without any skin.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    WfSkin* s = currentSkin();
    if (!app || !s)
        return;
    app->setStyleSheet(s->styleSheetText());
    applyFont();
}

QString WfSkinItemModel::fontFamily() const
{
    WfSkin* s = currentSkin();
    // With no skin, the raw preference is returned.
    return s ? s->currentFontFamily() : WfPref::instance()->value(QLatin1String(kFamilyKey)).toString();
}

void WfSkinItemModel::setFontFamily(const QString& family)
{
    // An empty family stores an invalid QVariant, so WfSkin falls back to the skin's own family.
    WfPref::instance()->setValue(QLatin1String(kFamilyKey), family.isEmpty() ? QVariant() : QVariant(family));
    applyFont();
    emit fontChanged();
}

int WfSkinItemModel::fontSizeLevel() const
{
    WfSkin* s = currentSkin();
    return s ? s->fontSizeLevel() : 1;
}

void WfSkinItemModel::setFontSizeLevel(int level)
{
    // Clamped to the current skin's levels; with no skin the count is 0 and qMax keeps the stored
    // level at 0.
    WfPref::instance()->setValue(QLatin1String(kLevelKey), qBound(0, level, qMax(0, fontSizeLevelCount() - 1)));
    applyFont();
    emit fontChanged();
}

int WfSkinItemModel::fontSizeLevelCount() const
{
    WfSkin* s = currentSkin();
    return s ? s->fontSizeLevelCount() : 0;
}

void WfSkinItemModel::applyFont()
{
    WfSkin* s = currentSkin();
    if (!s || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QFont font = QApplication::font();
    const QString family = s->currentFontFamily();
    if (!family.isEmpty())
        font.setFamily(family);
    // Only the first entry of a level is used. "11pt" sets 11 points, "14px" sets 14 pixels, a
    // bare "12" is read as points; unreadable or non-positive sizes leave the size unchanged.
    const QStringList sizes = s->fontSizeSubLevel(s->fontSizeLevel());
    if (!sizes.isEmpty()) {
        QString size = sizes.first().trimmed();
        bool ok = false;
        if (size.endsWith(QLatin1String("px"))) {
            const int px = size.chopped(2).toInt(&ok);
            if (ok && px > 0)
                font.setPixelSize(px);
        } else {
            if (size.endsWith(QLatin1String("pt")))
                size.chop(2);
            const double pt = size.toDouble(&ok);
            if (ok && pt > 0)
                font.setPointSizeF(pt);
        }
    }
    // Family and size are applied together in one call.
    QApplication::setFont(font);
}
