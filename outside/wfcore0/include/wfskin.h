#ifndef WFSKIN_H
#define WFSKIN_H

#include "wfcore0_global.h"
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QObject>
#include <QStringList>

// One skin: a folder under <app dir>/skins holding "style.qss", images and an
// optional "skin.ini" (title, font family, font size levels; see README.md).
// The static members answer for the current skin and work without an
// application object; an image missing from the current skin is taken from
// the "native" skin.
class WFCORE0_EXPORT WfSkin : public QObject
{
    Q_OBJECT
public:
    explicit WfSkin(const QString& dirPath, QObject* parent = nullptr);

    QDir dir() const;
    QString name() const;  // folder name, e.g. "native"
    QString title() const; // shown to the user
    // The style sheet with its relative url(...) references made absolute.
    QString styleSheetText() const;
    // An image of this skin (falls back to the native skin).
    QFileInfo file(const QString& name) const;

    // The chosen font family (or the skin's own, or the application's).
    QString currentFontFamily() const;
    // The chosen font size level, 0 (smallest) to fontSizeLevelCount()-1.
    int fontSizeLevel() const;
    int fontSizeLevelCount() const;
    // Sizes of one level, e.g. ("9pt", "12px"): the widget size first, the web
    // page size second. Empty for a level that does not exist.
    QStringList fontSizeSubLevel(int level) const;

    // Image of the current skin, e.g. "task_done.png".
    static QFileInfo fileInfo(const QString& name);
    // Icon from an image of the current skin, with its "@2x" variant when present.
    static QIcon icon(const QString& name);
    // Style sheet of the current skin.
    static QString styleSheet();
    // The application's current skin, or nullptr without a WfApplication.
    static WfSkin* current();

private:
    QString m_path;
    QString m_title;
    QString m_fontFamily;
    int m_defaultLevel = 1;
    QList<QStringList> m_levels;
};

#endif // WFSKIN_H
