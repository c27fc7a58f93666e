#ifndef WFSKINITEMMODEL_H
#define WFSKINITEMMODEL_H

#include "wfcore0_global.h"
#include <QAbstractListModel>

class WfSkin;

// The skins found under <app dir>/skins (folders holding "style.qss"), the
// current skin and the chosen font. Changing the skin emits
// skinAboutToChange(new skin), applies its style sheet to the application and
// emits skinChanged(new skin). Choices are stored in WfPref ("Wf_Skin",
// "Wf_FontFamily", "Wf_FontSizeLevel").
class WFCORE0_EXPORT WfSkinItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole + 1, PathRole };

    explicit WfSkinItemModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Scans the skins folder again.
    void refresh();
    WfSkin* skin(const QString& name) const;
    WfSkin* skinAt(int row) const;
    WfSkin* currentSkin() const;
    QString currentSkinName() const;
    // False for an unknown skin.
    bool setCurrentSkin(const QString& name);
    // Applies the current skin's style sheet and the chosen font.
    void applyCurrentSkin();

    QString fontFamily() const;
    void setFontFamily(const QString& family);
    int fontSizeLevel() const;
    void setFontSizeLevel(int level);
    int fontSizeLevelCount() const;

    static QString defaultSkinName();

signals:
    void skinAboutToChange(WfSkin* skin);
    void skinChanged(WfSkin* skin);
    void fontChanged();

private:
    void applyFont();
    QList<WfSkin*> m_skins;
};

#endif // WFSKINITEMMODEL_H
