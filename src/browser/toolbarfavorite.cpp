#include "toolbarfavorite.h"

#include <sitecatalogue.h>
#include <sitehosts.h>

#include <QComboBox>

namespace {

struct FavoriteSite {
    const char* name;
    QString home;
};

// The home page on the bare domain and on its "www." host.
QString home(const char* domain)
{
    return QStringLiteral("http://%1/").arg(QLatin1String(domain));
}

QString wwwHome(const char* domain)
{
    return QStringLiteral("http://www.%1/").arg(QLatin1String(domain));
}

// The sites in the order the list shows them, with their home pages.
QList<FavoriteSite> favoriteSites()
{
    return {
        {"YouTube", wwwHome(YT_DOMAIN)},     {"Metacafe", wwwHome(MC_DOMAIN)},
        {"Dailymotion", wwwHome(DM_DOMAIN)}, {"Break", wwwHome(BREAK_DOMAIN)},
        {"Vimeo", home(VIMEO_DOMAIN)},       {"Revver", wwwHome(REVVER_DOMAIN)},
        {"Blip", home(BLIP_DOMAIN)},         {"Vidilife", wwwHome(VIDILIFE_DOMAIN)},
        {"Stickam", wwwHome(STICKAM_DOMAIN)},
    };
}

// Space left of the combo box.
const int LeftMargin = 20;

} // namespace

ToolbarFavorite::ToolbarFavorite(QWidget* parent)
    : QWidget(parent)
    , m_comboBox(new QComboBox(this))
{
    for (const FavoriteSite& site : favoriteSites())
        m_comboBox->addItem(siteIcon(site.home), QLatin1String(site.name), site.home);
}

QSize ToolbarFavorite::sizeHint() const
{
    return QSize(150, m_comboBox->sizeHint().height());
}

void ToolbarFavorite::resizeEvent(QResizeEvent* event)
{
    const int comboHeight = m_comboBox->sizeHint().height();
    m_comboBox->setGeometry(LeftMargin, (height() - comboHeight) / 2, qMax(0, width() - LeftMargin), comboHeight);
    QWidget::resizeEvent(event);
}
