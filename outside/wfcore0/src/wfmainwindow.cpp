/*
 * A main-window base. When created without a parent, it is wrapped in a WfWidgetFrame and treats
 * that frame as the visible window for showing, hiding and icons. It builds a Skin menu (skin list
 * and font sizes) and a Language menu whose actions call the application's skin and language
 * models. Each menu is rebuilt when it is about to open, and the skin menu also on skin and
 * language changes. initialize connects the skin model and sets the icon, doing so once. Closing
 * the window or choosing Exit quits the application through a queued call; auto-update settings
 * are kept in WfPref.
 */
#include "wfmainwindow.h"

#include "wfapplication.h"
#include "wfdialog.h"
#include "wflangitemmodel.h"
#include "wfpref.h"
#include "wfskin.h"
#include "wfskinitemmodel.h"
#include "wfwidgetframe.h"
#include "wfwidgethelper.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char kAutoUpdateKey[] = "Wf_AutoCheckUpdate";
const char kIntervalKey[] = "Wf_AutoCheckUpdateInterval";
const char kLevelProperty[] = "wfFontSizeLevel";
const char kSkinProperty[] = "wfSkinName";
const char kLangProperty[] = "wfLanguage";
}

WfMainWindow::WfMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    // A parentless window gets a frame that holds it as content; a window with a parent stays as
    // it is.
    if (!parent) {
        // The frame owns this window; destroying either destroys both.
        auto* frame = new WfWidgetFrame;
        // Closing the frame leaves it alive, so show(true) can bring it back.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->setContentWidget(this);
        m_frame = frame;
    }
    m_helper = new WfWidgetHelper(this);
    buildMenus();
}

WfMainWindow::~WfMainWindow()
{
    // m_frame is cleared first so widgetFrame stops returning the frame during teardown, and the
    // content is detached so the frame's deletion does not reach this window. When the frame is
    // the one being destroyed, it is left alone.
    WfWidgetFrame* frame = m_frame;
    m_frame = nullptr;
    if (frame && !frame->isBeingDestroyed()) {
        frame->setContentWidget(nullptr);
        delete frame;
    }
}

QWidget* WfMainWindow::widgetFrame() const
{
    // Without a frame, the top-level window containing this one is what gets shown and hidden.
    return m_frame ? static_cast<QWidget*>(m_frame.data()) : window();
}

WfWidgetHelper* WfMainWindow::widgetHelper() const { return m_helper; }

void WfMainWindow::buildMenus()
{
    m_skinMenu = new QMenu(this);
    m_skinMenu->menuAction()->setObjectName(QStringLiteral("actionWfSkin"));
    m_languageMenu = new QMenu(this);
    m_languageMenu->menuAction()->setObjectName(QStringLiteral("actionWfLanguage"));
    // Menu actions are owned by their menus; parent them to the window as
    // well so that a lookup by object name among its children finds them.
    m_skinMenu->menuAction()->setParent(this);
    m_languageMenu->menuAction()->setParent(this);
    m_aboutAction = new QAction(this);
    m_aboutAction->setObjectName(QStringLiteral("actionWfAbout"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    m_exitAction = new QAction(this);
    m_exitAction->setObjectName(QStringLiteral("actionWfExit"));
    m_exitAction->setMenuRole(QAction::QuitRole);
    connect(m_aboutAction, &QAction::triggered, this, [this] { on_helpAbout(); });
    connect(m_exitAction, &QAction::triggered, this, [this] { on_fileExit(); });
    connect(m_skinMenu, &QMenu::aboutToShow, this, &WfMainWindow::fillSkinMenu);
    connect(m_languageMenu, &QMenu::aboutToShow, this, &WfMainWindow::fillLanguageMenu);
    // Gives the menus and actions their first texts; the qualified name makes this class's own
    // version run during construction.
    WfMainWindow::retranslate();
}

bool WfMainWindow::initialize()
{
    // Repeated calls return true at once, so the skin connection is made only once.
    if (m_initialized)
        return true;
    m_initialized = true;
    if (WfApplication* app = WfApplication::instance()) {
        // Without a WfApplication instance, the skin menu is not refreshed on skin changes.
        connect(app->skinModel(), &WfSkinItemModel::skinChanged, this, [this] { skinChanged(); });
    }
    // The icon is looked up by the lower-cased product name, so "MyApp" gives "myapp.png"; if none
    // is found, both windows keep their icons.
    const QIcon icon = WfSkin::icon(WfPref::instance()->product_name().toLower() + QStringLiteral(".png"));
    if (!icon.isNull()) {
        setWindowIcon(icon);
        widgetFrame()->setWindowIcon(icon);
    }
    // Filled here as well, since the models may have changed after construction.
    fillSkinMenu();
    fillLanguageMenu();
    return true;
}

void WfMainWindow::show(bool visible)
{
    QWidget* frame = widgetFrame();
    if (!visible) {
        frame->hide();
        return;
    }
    // Restores a minimized frame while keeping its other state flags, such as maximized.
    if (frame->isMinimized())
        frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    // When a frame wraps the window, the content widget has to be made visible too.
    if (frame != this)
        QMainWindow::setVisible(true);
    frame->show();
    // Raised and activated so that it comes to the front instead of only becoming visible.
    frame->raise();
    frame->activateWindow();
}

void WfMainWindow::setAutoCheckUpdate(bool on)
{
    WfPref::instance()->setValue(QLatin1String(kAutoUpdateKey), on);
}

bool WfMainWindow::autoCheckUpdate() const
{
    // Defaults to on when no value has been stored.
    return WfPref::instance()->value(QLatin1String(kAutoUpdateKey), true).toBool();
}

void WfMainWindow::setAutoCheckUpdateInterval(int days)
{
    // Any day count maps onto 1, 7 or 30: 2 gives 1, 10 gives 7, 45 gives 30, and zero or negative
    // values give 1.
    const int allowed = days <= 3 ? 1 : (days <= 18 ? 7 : 30);
    WfPref::instance()->setValue(QLatin1String(kIntervalKey), allowed);
}

int WfMainWindow::autoCheckUpdateInterval() const
{
    // Defaults to 1 day when nothing has been stored.
    return WfPref::instance()->value(QLatin1String(kIntervalKey), 1).toInt();
}

void WfMainWindow::showAllSkinMenu(bool show)
{
    m_showSkins = show;
    fillSkinMenu();
}

QMenu* WfMainWindow::skinMenu() const { return m_skinMenu; }
QMenu* WfMainWindow::languageMenu() const { return m_languageMenu; }

void WfMainWindow::fillSkinMenu()
{
    // The menu is rebuilt from scratch each time, so its checks match the model's current skin and
    // level.
    m_skinMenu->clear();
    WfApplication* app = WfApplication::instance();
    if (!app)
        return;
    WfSkinItemModel* skins = app->skinModel();
    // The skin list appears only when enabled through showAllSkinMenu, while the font-size submenu
    // is added whenever an application exists.
    if (m_showSkins) {
        auto* group = new QActionGroup(m_skinMenu);
        for (int row = 0; row < skins->rowCount(); ++row) {
            WfSkin* skin = skins->skinAt(row);
            QAction* a = m_skinMenu->addAction(skin->title());
            a->setCheckable(true);
            a->setChecked(skin == skins->currentSkin());
            a->setProperty(kSkinProperty, skin->name());
            group->addAction(a);
            // The skin name is read back from the action's property when it is triggered.
            connect(a, &QAction::triggered, skins, [skins, a] { skins->setCurrentSkin(a->property(kSkinProperty).toString()); });
        }
        m_skinMenu->addSeparator();
    }
    QMenu* sizes = m_skinMenu->addMenu(tr("Font Size"));
    auto* sizeGroup = new QActionGroup(sizes);
    const int count = skins->fontSizeLevelCount();
    const QStringList names = {tr("Small"), tr("Normal"), tr("Large"), tr("Extra Large")};
    for (int level = 0; level < count; ++level) {
        // The four fixed names are used only when the model has exactly four levels; otherwise
        // three levels, for example, read "Size 1" to "Size 3".
        QAction* a = sizes->addAction(count == names.size() ? names.at(level) : tr("Size %1").arg(level + 1));
        a->setCheckable(true);
        a->setChecked(level == skins->fontSizeLevel());
        a->setProperty(kLevelProperty, level);
        sizeGroup->addAction(a);
        connect(a, &QAction::triggered, skins, [skins, a] { skins->setFontSizeLevel(a->property(kLevelProperty).toInt()); });
    }
}

void WfMainWindow::fillLanguageMenu()
{
    m_languageMenu->clear();
    WfApplication* app = WfApplication::instance();
    if (!app)
        return;
    WfLangItemModel* langs = app->langModel();
    // The group is exclusive by default, so checking one language unchecks the others.
    auto* group = new QActionGroup(m_languageMenu);
    for (int row = 0; row < langs->rowCount(); ++row) {
        const QModelIndex index = langs->index(row);
        // The display role gives the capitalised native name; the code role carries the value
        // setCurrentLanguage expects.
        QAction* a = m_languageMenu->addAction(index.data().toString());
        const QString code = index.data(WfLangItemModel::CodeRole).toString();
        a->setCheckable(true);
        a->setChecked(code == langs->currentLanguage());
        a->setProperty(kLangProperty, code);
        group->addAction(a);
        connect(a, &QAction::triggered, langs, [langs, a] { langs->setCurrentLanguage(a->property(kLangProperty).toString()); });
    }
}

void WfMainWindow::retranslate()
{
    m_skinMenu->setTitle(tr("&Skin"));
    m_languageMenu->setTitle(tr("&Language"));
    m_aboutAction->setText(tr("&About %1").arg(WfPref::instance()->product_name()));
    m_exitAction->setText(tr("E&xit"));
    // The skin menu is refilled because its font-size entries are translated texts; the language
    // menu shows native names and is refilled when it opens.
    fillSkinMenu();
}

void WfMainWindow::skinChanged()
{
    fillSkinMenu();
}

void WfMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void WfMainWindow::endProgram()
{
    // Queued, so the caller finishes first; it also ends an event loop that
    // starts after this call.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

void WfMainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window is never refused, and it quits the whole application.
    event->accept();
    endProgram();
}

void WfMainWindow::on_fileExit()
{
    // The frame, or the top window, is hidden first so it disappears before the queued quit runs.
    widgetFrame()->hide();
    endProgram();
}

void WfMainWindow::on_helpAbout()
{
    WfPref* pref = WfPref::instance();
    // A modal dialog on the stack: exec blocks until OK, and the dialog is destroyed on return.
    WfDialog about(this);
    about.setObjectName(QStringLiteral("wfAboutDialog"));
    about.widgetHelper()->setAllWindowTitle(tr("About %1").arg(pref->product_name()));
    auto* layout = new QVBoxLayout(&about);
    auto* text = new QLabel(&about);
    // Product and company names are HTML-escaped because the label renders this markup as rich
    // text; an empty application version shows as "1.0.0".
    text->setText(QStringLiteral("<h3>%1</h3><p>%2</p><p>%3</p>")
                      .arg(pref->product_name().toHtmlEscaped(),
                           tr("Version %1").arg(QCoreApplication::applicationVersion().isEmpty()
                                                    ? QStringLiteral("1.0.0")
                                                    : QCoreApplication::applicationVersion()),
                           pref->company_title().toHtmlEscaped()));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    about.exec();
}
