/*
 * Builds the settings dialog in code, with five tabs (general, task, proxy, video sites, others),
 * and connects it to the four preference singletons. The constructor creates the widgets, sets
 * their texts, fills each page from the preference objects, and only then connects the change
 * signals, so filling does not enable Apply. For the general, task and proxy pages, each widget
 * change compares the whole form with the stored values to decide whether Apply is enabled;
 * changes on the video-site and others pages simply enable it. OK and Apply write every page back
 * through the preference objects' setters and save(); the folder of the task page must be usable
 * before OK closes the dialog.
 */
#include "xpreferencedialog.h"

#include "autorunshortcut.h"
#include "sitecatalogue.h"
#include "uistate.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"
#include "xprofilemodel.h"

#include <wfmessagebox.h>
#include <wfpoweroptionwidget.h>
#include <wfpref.h>
#include <wfwidgethelper.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Appended to the text of every invalid-folder message shown by showInvalidFolder().
const char kSixBlanks[] = "      ";
// Delay before the temporary folder is opened; a second click within it restarts the timer, so the
// folder opens once.
const int kFinderDelayMs = 500;
// A proxy host is a DNS name (at most 253 characters) or an address.
const int kProxyHostMaxLength = 253;
const int kProxyUserMaxLength = 260;
// The speed shown in the disabled spin box when no limit is stored, so checking the box starts
// from 128 KB/s.
const int kUnlimitedSpeedShown = 128;
// Each size becomes both the item text and the item data; applyTaskPage() stores the data and
// selectData() finds items by it.
const int kCacheSizes[] = {256, 512, 1024, 2048, 4096, 8192};
// Index 3 is 2048, the same cache size XPref_Task uses by default.
const int kDefaultCacheIndex = 3;

template <class W>
W* make(QWidget* parent, const char* name)
{
    // The parent takes ownership through Qt's parent-child tree, so none of these widgets is
    // deleted by hand.
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QHBoxLayout* resetRow(QPushButton* button)
{
    auto* row = new QHBoxLayout;
    // The stretch pushes the reset button to the right edge of its tab.
    row->addStretch(1);
    row->addWidget(button);
    return row;
}

// Selects the item whose data equals `value`; an unknown value keeps the
// current item, so that the combo never shows nothing.
void selectData(QComboBox* combo, int value)
{
    // The search uses the item data, not the visible text, so a translated text does not matter.
    const int index = combo->findData(value, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

XPreferenceDialog::XPreferenceDialog(QWidget* parent, Qt::WindowFlags flags)
    : WfDialog(parent, flags)
{
    // Texts must be set before the pages are filled, because retranslate() also creates the items
    // of the stream-quality combo that fillLoginPage() selects from.
    setupUi();
    retranslate();

    // Fill order matters little, but every fill must finish before connectChangeSignals(), or the
    // values set here would run the change checks.
    tabWidget->setCurrentIndex(0);
    fillCombos();
    fillGeneralPage();
    fillTaskPage();
    fillProxyPage();
    fillLoginPage();
    setupOthersPage();

    connect(btnOk, &QPushButton::clicked, this, &XPreferenceDialog::accept);
    connect(btnApply, &QPushButton::clicked, this, &XPreferenceDialog::acceptSave);
    connect(btnCancel, &QPushButton::clicked, this, &XPreferenceDialog::close);
    connect(btnResetGeneralTab, &QPushButton::clicked, this, &XPreferenceDialog::restoreGeneralData);
    connect(btnResetTaskTab, &QPushButton::clicked, this, &XPreferenceDialog::restoreTaskData);
    connect(btnResetNetworkTab, &QPushButton::clicked, this, &XPreferenceDialog::restoreNetworkData);
    connect(btnSelectTempPath, &QPushButton::clicked, this, &XPreferenceDialog::on_btnSelectTempPath_clicked);
    connect(btnOpenTempFolder, &QPushButton::clicked, this, &XPreferenceDialog::on_btnOpenTempFolder_clicked);
    connect(browsePushButton, &QPushButton::clicked, this, &XPreferenceDialog::on_browsePushButton_clicked);
    connect(openPushButton, &QPushButton::clicked, this, &XPreferenceDialog::on_openPushButton_clicked);
    connectChangeSignals();

    // Apply starts disabled because the form equals the stored values right after filling.
    btnApply->setEnabled(false);
    // The tab index saved when the dialog last closed is reopened, but only if it still names one
    // of the tabs.
    const int tab = settingTabIndex();
    if (tab >= 0 && tab < tabWidget->count())
        tabWidget->setCurrentIndex(tab);
    btnOk->setDefault(true);
    btnOk->setFocus();

    // The timer is created last because nothing can start it before the buttons are usable.
    m_finderTimer = new QTimer(this);
    m_finderTimer->setInterval(kFinderDelayMs);
    connect(m_finderTimer, &QTimer::timeout, this, &XPreferenceDialog::ShowFinder);
}

// ---------------------------------------------------------------- the form

void XPreferenceDialog::setupUi()
{
    // A name given by the caller is kept; the default only fills an empty one.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XPreferenceDialog"));
    // Window-modal: it blocks its parent window while it is open, not the whole program.
    setWindowModality(Qt::WindowModal);
    resize(550, 657);
    setMinimumSize(486, 482);

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("verticalLayout"));
    // The tabs are added in a fixed order, and the indexes 0 to 4 stored through
    // setSettingTabIndex() refer to this order.
    tabWidget = make<QTabWidget>(this, "tabWidget");
    tabWidget->addTab(setupGeneralTab(), QString());
    tabWidget->addTab(setupTaskTab(), QString());
    tabWidget->addTab(setupProxyTab(), QString());
    tabWidget->addTab(setupLoginTab(), QString());
    tabWidget->addTab(setupOthersTab(), QString());
    mainLayout->addWidget(tabWidget);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addStretch(1);
    btnOk = make<QPushButton>(this, "btnOk");
    btnCancel = make<QPushButton>(this, "btnCancel");
    btnApply = make<QPushButton>(this, "btnApply");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    mainLayout->addLayout(buttons);
}

QWidget* XPreferenceDialog::setupGeneralTab()
{
    auto* tab = make<QWidget>(this, "generalTab");
    auto* layout = new QVBoxLayout(tab);

    groupBox = make<QGroupBox>(tab, "groupBox");
    auto* general = new QVBoxLayout(groupBox);
    chkAutoRun = make<QCheckBox>(groupBox, "chkAutoRun");
    chkAutoHide = make<QCheckBox>(groupBox, "chkAutoHide");
    chkAutoTask = make<QCheckBox>(groupBox, "chkAutoTask");
    chkShowDropZone = make<QCheckBox>(groupBox, "chkShowDropZone");
    chkShowToolTipWindow = make<QCheckBox>(groupBox, "chkShowToolTipWindow");
    for (QCheckBox* box : {chkAutoRun, chkAutoHide, chkAutoTask, chkShowDropZone, chkShowToolTipWindow})
        general->addWidget(box);
    layout->addWidget(groupBox);

    groupBox_2 = make<QGroupBox>(tab, "groupBox_2");
    auto* temp = new QVBoxLayout(groupBox_2);
    label = make<QLabel>(groupBox_2, "label");
    temp->addWidget(label);
    auto* tempRow = new QHBoxLayout;
    leTempPath = make<QLineEdit>(groupBox_2, "leTempPath");
    btnSelectTempPath = make<QPushButton>(groupBox_2, "btnSelectTempPath");
    btnOpenTempFolder = make<QPushButton>(groupBox_2, "btnOpenTempFolder");
    tempRow->addWidget(leTempPath, 1);
    tempRow->addWidget(btnSelectTempPath);
    tempRow->addWidget(btnOpenTempFolder);
    temp->addLayout(tempRow);
    chkAutoDelTempfile = make<QCheckBox>(groupBox_2, "chkAutoDelTempfile");
    temp->addWidget(chkAutoDelTempfile);
    layout->addWidget(groupBox_2);

    groupBox_3 = make<QGroupBox>(tab, "groupBox_3");
    auto* update = new QHBoxLayout(groupBox_3);
    chkAutoUpdate = make<QCheckBox>(groupBox_3, "chkAutoUpdate");
    cmbAutoUpdatePeriod = make<QComboBox>(groupBox_3, "cmbAutoUpdatePeriod");
    update->addWidget(chkAutoUpdate);
    update->addWidget(cmbAutoUpdatePeriod);
    update->addStretch(1);
    layout->addWidget(groupBox_3);
    // The period combo follows the auto-update box; fillGeneralPage() still sets its state
    // directly because toggled is emitted only on a change.
    connect(chkAutoUpdate, &QCheckBox::toggled, cmbAutoUpdatePeriod, &QWidget::setEnabled);

    layout->addStretch(1);
    btnResetGeneralTab = make<QPushButton>(tab, "btnResetGeneralTab");
    layout->addLayout(resetRow(btnResetGeneralTab));
    return tab;
}

QWidget* XPreferenceDialog::setupTaskTab()
{
    auto* tab = make<QWidget>(this, "taskTab");
    auto* layout = new QVBoxLayout(tab);

    groupBox_4 = make<QGroupBox>(tab, "groupBox_4");
    auto* defaults = new QGridLayout(groupBox_4);
    label_2 = make<QLabel>(groupBox_4, "label_2");
    saveAsLineEdit = make<QLineEdit>(groupBox_4, "saveAsLineEdit");
    browsePushButton = make<QPushButton>(groupBox_4, "browsePushButton");
    openPushButton = make<QPushButton>(groupBox_4, "openPushButton");
    // These buttons must not take the Enter key, which should reach OK or Apply, whichever is
    // default.
    browsePushButton->setAutoDefault(false);
    openPushButton->setAutoDefault(false);
    defaults->addWidget(label_2, 0, 0);
    defaults->addWidget(saveAsLineEdit, 0, 1);
    defaults->addWidget(browsePushButton, 0, 2);
    defaults->addWidget(openPushButton, 0, 3);
    label_format = make<QLabel>(groupBox_4, "label_format");
    formatComboBox = make<QComboBox>(groupBox_4, "formatComboBox");
    defaults->addWidget(label_format, 1, 0);
    defaults->addWidget(formatComboBox, 1, 1, 1, 3);
    label_3 = make<QLabel>(groupBox_4, "label_3");
    rbTaskAutoStart = make<QRadioButton>(groupBox_4, "rbTaskAutoStart");
    rbTaskManualStart = make<QRadioButton>(groupBox_4, "rbTaskManualStart");
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(rbTaskAutoStart);
    startRow->addWidget(rbTaskManualStart);
    startRow->addStretch(1);
    defaults->addWidget(label_3, 2, 0);
    defaults->addLayout(startRow, 2, 1, 1, 3);
    NoteLabel = make<QLabel>(groupBox_4, "NoteLabel");
    NoteLabel->setWordWrap(true);
    defaults->addWidget(NoteLabel, 3, 0, 1, 4);
    defaults->setColumnStretch(1, 1);
    layout->addWidget(groupBox_4);

    groupBox_5 = make<QGroupBox>(tab, "groupBox_5");
    auto* download = new QGridLayout(groupBox_5);
    chkGlobalSpeed = make<QCheckBox>(groupBox_5, "chkGlobalSpeed");
    spGlobalSpeed = make<QSpinBox>(groupBox_5, "spGlobalSpeed");
    // The range starts at 1 because "unlimited" is expressed by unchecking chkGlobalSpeed, not by
    // a value in the spin box.
    spGlobalSpeed->setRange(1, 999);
    label_7 = make<QLabel>(groupBox_5, "label_7");
    download->addWidget(chkGlobalSpeed, 0, 0);
    download->addWidget(spGlobalSpeed, 0, 1);
    download->addWidget(label_7, 0, 2);
    label_4 = make<QLabel>(groupBox_5, "label_4");
    spMaxDownloadNum = make<QSpinBox>(groupBox_5, "spMaxDownloadNum");
    spMaxDownloadNum->setRange(1, 10);
    label_17 = make<QLabel>(groupBox_5, "label_17");
    download->addWidget(label_4, 1, 0);
    download->addWidget(spMaxDownloadNum, 1, 1);
    download->addWidget(label_17, 1, 2);
    label_6 = make<QLabel>(groupBox_5, "label_6");
    cmbCacheSize = make<QComboBox>(groupBox_5, "cmbCacheSize");
    label_8 = make<QLabel>(groupBox_5, "label_8");
    download->addWidget(label_6, 2, 0);
    download->addWidget(cmbCacheSize, 2, 1);
    download->addWidget(label_8, 2, 2);
    download->setColumnStretch(3, 1);
    for (QWidget* field : {static_cast<QWidget*>(spGlobalSpeed), static_cast<QWidget*>(spMaxDownloadNum),
                           static_cast<QWidget*>(cmbCacheSize)})
        field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(groupBox_5);
    // Checked to match the spin box, which starts enabled; the connection below only keeps them in
    // step after a change.
    chkGlobalSpeed->setChecked(true);
    connect(chkGlobalSpeed, &QCheckBox::toggled, spGlobalSpeed, &QWidget::setEnabled);

    groupBox_Convert = make<QGroupBox>(tab, "groupBox_Convert");
    auto* convert = new QGridLayout(groupBox_Convert);
    label_10 = make<QLabel>(groupBox_Convert, "label_10");
    cmbTaskPriorLevel = make<QComboBox>(groupBox_Convert, "cmbTaskPriorLevel");
    label_9 = make<QLabel>(groupBox_Convert, "label_9");
    spMaxConvertNum = make<QSpinBox>(groupBox_Convert, "spMaxConvertNum");
    spMaxConvertNum->setRange(1, 10);
    convert->addWidget(label_10, 0, 0);
    convert->addWidget(cmbTaskPriorLevel, 0, 1);
    convert->addWidget(label_9, 1, 0);
    convert->addWidget(spMaxConvertNum, 1, 1);
    convert->setColumnStretch(2, 1);
    cmbTaskPriorLevel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    spMaxConvertNum->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(groupBox_Convert);

    layout->addStretch(1);
    btnResetTaskTab = make<QPushButton>(tab, "btnResetTaskTab");
    layout->addLayout(resetRow(btnResetTaskTab));
    return tab;
}

QWidget* XPreferenceDialog::setupProxyTab()
{
    auto* tab = make<QWidget>(this, "proxyTab");
    auto* layout = new QVBoxLayout(tab);

    groupBox_7 = make<QGroupBox>(tab, "groupBox_7");
    auto* proxy = new QVBoxLayout(groupBox_7);
    label_11 = make<QLabel>(groupBox_7, "label_11");
    rbNetDirection = make<QRadioButton>(groupBox_7, "rbNetDirection");
    rbSystemProxy = make<QRadioButton>(groupBox_7, "rbSystemProxy");
    rbUserCustomProxy = make<QRadioButton>(groupBox_7, "rbUserCustomProxy");
    proxy->addWidget(label_11);
    proxy->addWidget(rbNetDirection);
    proxy->addWidget(rbSystemProxy);
    proxy->addWidget(rbUserCustomProxy);

    // The type radio buttons live in this frame, a different parent from the three mode buttons,
    // so their automatic exclusivity is separate from the mode choice.
    frCustomProxySet = make<QFrame>(groupBox_7, "frCustomProxySet");
    auto* rows = new QGridLayout(frCustomProxySet);
    rows->setContentsMargins(20, 0, 0, 0);
    label_12 = make<QLabel>(frCustomProxySet, "label_12");
    rbProxyHttp = make<QRadioButton>(frCustomProxySet, "rbProxyHttp");
    rbProxySocks5 = make<QRadioButton>(frCustomProxySet, "rbProxySocks5");
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(rbProxyHttp);
    typeRow->addWidget(rbProxySocks5);
    typeRow->addStretch(1);
    rows->addWidget(label_12, 0, 0);
    rows->addLayout(typeRow, 0, 1);
    label_13 = make<QLabel>(frCustomProxySet, "label_13");
    leProxyAddress = make<QLineEdit>(frCustomProxySet, "leProxyAddress");
    leProxyAddress->setMaxLength(kProxyHostMaxLength);
    label_14 = make<QLabel>(frCustomProxySet, "label_14");
    leProxyPort = make<QLineEdit>(frCustomProxySet, "leProxyPort");
    // The same default port as XPref_Network's resetDefaults().
    leProxyPort->setText(QStringLiteral("80"));
    label_15 = make<QLabel>(frCustomProxySet, "label_15");
    leProxyUser = make<QLineEdit>(frCustomProxySet, "leProxyUser");
    leProxyUser->setMaxLength(kProxyUserMaxLength);
    label_16 = make<QLabel>(frCustomProxySet, "label_16");
    leProxyPassword = make<QLineEdit>(frCustomProxySet, "leProxyPassword");
    leProxyPassword->setEchoMode(QLineEdit::Password);
    // Row 0 already holds the type label and buttons, so the four field rows start at 1.
    int row = 1;
    for (auto pair : {std::make_pair(label_13, leProxyAddress), std::make_pair(label_14, leProxyPort),
                      std::make_pair(label_15, leProxyUser), std::make_pair(label_16, leProxyPassword)}) {
        rows->addWidget(pair.first, row, 0);
        rows->addWidget(pair.second, row, 1);
        ++row;
    }
    proxy->addWidget(frCustomProxySet);
    layout->addWidget(groupBox_7);
    // A fresh form shows a direct connection over HTTP; fillProxyPage() then sets the stored
    // choice.
    rbNetDirection->setChecked(true);
    rbProxyHttp->setChecked(true);
    // The custom fields can only be edited while the custom-proxy button is checked.
    connect(rbUserCustomProxy, &QRadioButton::toggled, frCustomProxySet, &QWidget::setEnabled);

    layout->addStretch(1);
    btnResetNetworkTab = make<QPushButton>(tab, "btnResetNetworkTab");
    layout->addLayout(resetRow(btnResetNetworkTab));
    return tab;
}

QWidget* XPreferenceDialog::setupLoginTab()
{
    videoWebTab = make<QWidget>(this, "videoWebTab");
    auto* layout = new QVBoxLayout(videoWebTab);
    // Sites outside the catalogue and streams in several qualities.
    streamGroup = make<QGroupBox>(videoWebTab, "streamGroup");
    auto* streamLayout = new QGridLayout(streamGroup);
    chkAnySite = make<QCheckBox>(streamGroup, "chkAnySite");
    streamQualityLabel = make<QLabel>(streamGroup, "streamQualityLabel");
    cmbStreamQuality = make<QComboBox>(streamGroup, "cmbStreamQuality");
    // The any-site box spans both columns, above the label and combo of the preferred quality.
    streamLayout->addWidget(chkAnySite, 0, 0, 1, 2);
    streamLayout->addWidget(streamQualityLabel, 1, 0);
    streamLayout->addWidget(cmbStreamQuality, 1, 1);
    layout->addWidget(streamGroup);
    descLabel = make<QLabel>(videoWebTab, "descLabel");
    layout->addWidget(descLabel);
    auto* grid = new QGridLayout;
    urlLabel = make<QLabel>(videoWebTab, "urlLabel");
    urlComboBox = make<QComboBox>(videoWebTab, "urlComboBox");
    userNameLabel = make<QLabel>(videoWebTab, "userNameLabel");
    userNameLineEdit = make<QLineEdit>(videoWebTab, "userNameLineEdit");
    passwordLabel = make<QLabel>(videoWebTab, "passwordLabel");
    passwordLineEdit = make<QLineEdit>(videoWebTab, "passwordLineEdit");
    // The clear password is filled in later, so it must not be shown on screen.
    passwordLineEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(urlLabel, 0, 0);
    grid->addWidget(urlComboBox, 0, 1);
    grid->addWidget(userNameLabel, 1, 0);
    grid->addWidget(userNameLineEdit, 1, 1);
    grid->addWidget(passwordLabel, 2, 0);
    grid->addWidget(passwordLineEdit, 2, 1);
    layout->addLayout(grid);
    placeHolderLabel = make<QLabel>(videoWebTab, "placeHolderLabel");
    layout->addWidget(placeHolderLabel);
    layout->addStretch(1);
    return videoWebTab;
}

QWidget* XPreferenceDialog::setupOthersTab()
{
    OthersTab = make<QWidget>(this, "OthersTab");
    auto* layout = new QVBoxLayout(OthersTab);
    powerOptionWidget = make<WfPowerOptionWidget>(OthersTab, "powerOptionWidget");
    layout->addWidget(powerOptionWidget);
    layout->addStretch(1);
    btnResetOthersTab = make<QPushButton>(OthersTab, "btnResetOthersTab");
    layout->addLayout(resetRow(btnResetOthersTab));
    return OthersTab;
}

void XPreferenceDialog::retranslate()
{
    const QString title = tr("Settings");
    setWindowTitle(title);
    widgetHelper()->setAllWindowTitle(title);

    // Each tab is found through the parent of one of its group boxes, so the text follows the tab
    // even if the order of tabs changes.
    tabWidget->setTabText(tabWidget->indexOf(groupBox->parentWidget()), tr("General"));
    tabWidget->setTabText(tabWidget->indexOf(groupBox_4->parentWidget()), tr("Task"));
    tabWidget->setTabText(tabWidget->indexOf(groupBox_7->parentWidget()), tr("Proxy"));
    // The label of this tab depends on the edition.
    if (tabWidget->indexOf(videoWebTab) >= 0)
        tabWidget->setTabText(tabWidget->indexOf(videoWebTab), isNicoEdition() ? tr("Login") : tr("Video Web Site"));
    streamGroup->setTitle(tr("Video web sites"));
    chkAnySite->setText(tr("Find videos on any site"));
    streamQualityLabel->setText(tr("Preferred quality:"));
    // The positions 0 to 5 are the stored quality values, since fillLoginPage() and
    // applyLoginPage() use the combo index as the value.
    const QStringList qualities = {tr("Highest"), tr("Up to 2160 lines"), tr("Up to 1080 lines"),
                                   tr("Up to 720 lines"), tr("Up to 480 lines"), tr("Lowest")};
    for (int i = 0; i < qualities.size(); ++i) {
        // The first call adds the six items; later calls only retitle them, keeping the selection.
        if (i < cmbStreamQuality->count())
            cmbStreamQuality->setItemText(i, qualities.at(i));
        else
            cmbStreamQuality->addItem(qualities.at(i));
    }
    tabWidget->setTabText(tabWidget->indexOf(OthersTab), tr("Others"));

    groupBox->setTitle(tr("General"));
    chkAutoRun->setText(tr("Auto launch after startup."));
    chkAutoHide->setText(tr("Auto hide main window after launch."));
    chkAutoTask->setText(tr("Auto start previous unfinished task(s) after launch."));
    chkShowDropZone->setText(tr("Show Drop Zone."));
    chkShowToolTipWindow->setText(tr("Show prompt info when creating task."));
    groupBox_2->setTitle(tr("Temporary Files"));
    label->setText(tr("Temporary Files Folder:"));
    btnSelectTempPath->setText(tr("Browse..."));
    btnSelectTempPath->setToolTip(tr("Browse Temporary Files Folder"));
    btnOpenTempFolder->setText(tr("Open"));
    btnOpenTempFolder->setToolTip(tr("Open Temporary Files Folder"));
    chkAutoDelTempfile->setText(tr("Automatically Delete Temporary Files after Completion."));
    groupBox_3->setTitle(tr("Update Settings"));
    chkAutoUpdate->setText(tr("Check for Updates Automatically:"));
    btnResetGeneralTab->setText(tr("Restore Defaults"));

    groupBox_4->setTitle(tr("Default Settings"));
    label_2->setText(tr("Save As:"));
    browsePushButton->setText(tr("Browse..."));
    openPushButton->setText(tr("Open"));
    label_format->setText(tr("Format:"));
    label_3->setText(tr("Start Type:"));
    rbTaskAutoStart->setText(tr("Auto"));
    rbTaskManualStart->setText(tr("Manually"));
    NoteLabel->setText(
        tr("Note: User account will be logged off from the website during downloading. If you want to create "
           "multiple download tasks, it is recommended to set each task to start manually and start all tasks "
           "once all of them have been created."));
    groupBox_5->setTitle(tr("Download"));
    chkGlobalSpeed->setText(tr("Max Global Downloading Speed:"));
    label_7->setText(tr("KB/s"));
    label_4->setText(tr("Max Simultaneous Downloads:"));
    label_17->setText(QString());
    label_6->setText(tr("Disk Buffer Size:"));
    label_8->setText(tr("KB"));
    groupBox_Convert->setTitle(tr("Convert"));
    label_10->setText(tr("Priority of Conversion Tasks:"));
    label_9->setText(tr("Max Simultaneous Conversions:"));
    btnResetTaskTab->setText(tr("Restore Defaults"));

    groupBox_7->setTitle(tr("Proxy Server Configuration"));
    label_11->setText(tr("Configure proxy server for downloading videos:"));
    rbNetDirection->setText(tr("Connect Directly (Don't use proxy server)"));
    rbSystemProxy->setText(tr("Use the system's proxy settings"));
    rbUserCustomProxy->setText(tr("Use the following proxy server:"));
    label_12->setText(tr("Type:"));
    rbProxyHttp->setText(tr("HTTP"));
    rbProxySocks5->setText(tr("SOCKS 5"));
    label_13->setText(tr("Address:"));
    label_14->setText(tr("Port:"));
    label_15->setText(tr("User Name:"));
    label_16->setText(tr("Password:"));
    btnResetNetworkTab->setText(tr("Restore Defaults"));

    descLabel->setText(tr("Please enter the website login information:"));
    urlLabel->setText(tr("URL:"));
    userNameLabel->setText(tr("User Name:"));
    passwordLabel->setText(tr("Password:"));
    placeHolderLabel->setText(QString());

    btnResetOthersTab->setText(tr("Restore Defaults"));
    btnOk->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    btnApply->setText(tr("Apply"));

    // The items of the translated combos keep their positions and data.
    const char* periods[] = {QT_TR_NOOP("Every Day"), QT_TR_NOOP("Every Week"), QT_TR_NOOP("Every Month")};
    // During the constructor these combos are still empty, so nothing happens; fillCombos() adds
    // the items with their texts, and later calls retitle them here.
    for (int i = 0; i < cmbAutoUpdatePeriod->count() && i < 3; ++i)
        cmbAutoUpdatePeriod->setItemText(i, tr(periods[i]));
    const char* levels[] = {QT_TR_NOOP("Idle"), QT_TR_NOOP("Normal"), QT_TR_NOOP("High"), QT_TR_NOOP("Real Time")};
    for (int i = 0; i < cmbTaskPriorLevel->count() && i < 4; ++i)
        cmbTaskPriorLevel->setItemText(i, tr(levels[i]));
    // Guarded because the widget pointer is tested, although setupOthersTab() always creates it.
    if (powerOptionWidget)
        powerOptionWidget->setStatusLable(tr("While downloading or converting"));
}

void XPreferenceDialog::connectChangeSignals()
{
    // Every widget of the three compared pages leads to the same slot, which reruns the full
    // comparison rather than tracking single changes.
    const auto changed = &XPreferenceDialog::on_dataChanged_triggered;
    for (QCheckBox* box : {chkAutoRun, chkAutoHide, chkAutoTask, chkShowDropZone, chkShowToolTipWindow,
                           chkAutoDelTempfile, chkAutoUpdate, chkGlobalSpeed})
        connect(box, &QCheckBox::stateChanged, this, changed);
    for (QLineEdit* edit : {leTempPath, saveAsLineEdit, leProxyAddress, leProxyPort, leProxyUser, leProxyPassword})
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QComboBox* combo : {cmbAutoUpdatePeriod, formatComboBox, cmbCacheSize, cmbTaskPriorLevel})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    for (QRadioButton* button :
         {rbTaskAutoStart, rbTaskManualStart, rbNetDirection, rbSystemProxy, rbUserCustomProxy, rbProxyHttp,
          rbProxySocks5})
        connect(button, &QRadioButton::toggled, this, changed);
    for (QSpinBox* spin : {spMaxDownloadNum, spGlobalSpeed, spMaxConvertNum})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
}

// ---------------------------------------------------------------- filling

void XPreferenceDialog::fillCombos()
{
    // Each combo is cleared first, so refilling does not duplicate the items.
    cmbCacheSize->clear();
    for (int size : kCacheSizes)
        cmbCacheSize->addItem(QString::number(size), size);
    cmbCacheSize->setCurrentIndex(kDefaultCacheIndex);

    cmbAutoUpdatePeriod->clear();
    // The item data 0, 1 and 2 equals the stored update period and also the item's index, which
    // fillGeneralPage() relies on.
    cmbAutoUpdatePeriod->addItem(tr("Every Day"), 0);
    cmbAutoUpdatePeriod->addItem(tr("Every Week"), 1);
    cmbAutoUpdatePeriod->addItem(tr("Every Month"), 2);

    cmbTaskPriorLevel->clear();
    // The data 0 to 3 equals the stored conversion priority level and also the item's index.
    cmbTaskPriorLevel->addItem(tr("Idle"), 0);
    cmbTaskPriorLevel->addItem(tr("Normal"), 1);
    cmbTaskPriorLevel->addItem(tr("High"), 2);
    cmbTaskPriorLevel->addItem(tr("Real Time"), 3);
}

void XPreferenceDialog::fillGeneralPage()
{
    const XPref_General* general = XPref_General::instance();
    // The download edition has no temporary-files group; applyGeneralPage() skips the temporary
    // path for that edition too.
    if (isDownloadEdition())
        groupBox_2->hide();
    chkAutoRun->setChecked(general->autoRun());
    chkAutoHide->setChecked(general->autoHide());
    chkAutoTask->setChecked(general->autoTask());
    chkShowDropZone->setChecked(general->showDropZone());
    chkShowToolTipWindow->setChecked(general->showTipWindow());

    leTempPath->setFocus();
    // The store's path is shown with native separators, which is also the form
    // generalPageChanged() compares against.
    leTempPath->setText(native(general->tempPath()));
    leTempPath->setCursorPosition(0);

    chkAutoDelTempfile->setChecked(general->autoDelTemp());
    // Nothing to offer while there is no update server.
    groupBox_3->setVisible(XPref_General::updateServerExists());
    chkAutoUpdate->setChecked(general->autoUpdate());
    // The index is set directly because each item's index equals its stored value.
    cmbAutoUpdatePeriod->setCurrentIndex(general->autoUpdatePeriod());
    // Set directly because toggled is not emitted when the box keeps its state.
    cmbAutoUpdatePeriod->setEnabled(general->autoUpdate());

    btnSelectTempPath->setAutoDefault(false);
    btnOpenTempFolder->setAutoDefault(false);
    btnResetGeneralTab->setAutoDefault(false);
}

void XPreferenceDialog::fillTaskPage()
{
    const XPref_Task* task = XPref_Task::instance();
    // Conversion options are hidden for the download edition, and applyTaskPage() and
    // taskPageChanged() skip the format there too.
    if (isDownloadEdition()) {
        label_format->hide();
        formatComboBox->hide();
        groupBox_Convert->hide();
    }
    saveAsLineEdit->setText(task->savePath());
    saveAsLineEdit->setCursorPosition(0);

    formatComboBox->clear();
    // The profile model fills the combo and remembers the default profile; the task page compares
    // and applies it through the same model.
    XProfileModel::instance()->fillCombo(formatComboBox, false);

    // Any non-zero flag shows as manual start, matching the header's rule.
    if (task->startedFlag() != 0)
        rbTaskManualStart->setChecked(true);
    else
        rbTaskAutoStart->setChecked(true);
    spMaxDownloadNum->setValue(task->maxDownloadNum());
    // Only a positive limit shows as checked; for example 500 shows 500 KB/s, while -1 unchecks
    // the box and shows 128.
    if (task->globalSpeed() > 0) {
        chkGlobalSpeed->setChecked(true);
        spGlobalSpeed->setValue(task->globalSpeed());
    } else {
        chkGlobalSpeed->setChecked(false);
        spGlobalSpeed->setValue(kUnlimitedSpeedShown);
    }
    // Set directly because the check state may be unchanged and then toggled is not emitted.
    spGlobalSpeed->setEnabled(chkGlobalSpeed->isChecked());
    // An unknown stored size keeps the current item, which is 2048 after fillCombos().
    selectData(cmbCacheSize, task->cacheSize());
    spMaxConvertNum->setValue(task->maxConvertNum());
    selectData(cmbTaskPriorLevel, task->convertPriorLevel());
    // The note about logging off applies only to the Niconico edition.
    NoteLabel->setVisible(isNicoEdition());
}

void XPreferenceDialog::fillProxyPage()
{
    const XPref_Network* network = XPref_Network::instance();
    // Disabled first; only the custom branch below enables it, since the mode button's toggled may
    // not fire if its state does not change.
    frCustomProxySet->setEnabled(false);
    // fillProxyPage() runs again from restoreNetworkData(), so each validator is created only
    // once.
    if (!leProxyPort->validator())
        leProxyPort->setValidator(new QIntValidator(leProxyPort));
    if (!leProxyAddress->validator()) {
        // Only letters, digits, dots, underscores and hyphens can be typed into the host, and an
        // empty field stays allowed.
        leProxyAddress->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[a-zA-Z0-9._\\-]*")), leProxyAddress));
    }

    const QString type = network->proxyType();
    if (network->useSystemProxy()) {
        rbSystemProxy->setChecked(true);
        // HTTP is preselected so that switching to a custom proxy shows a type.
        rbProxyHttp->setChecked(true);
    } else if (type.isEmpty()) {
        rbNetDirection->setChecked(true);
        rbProxyHttp->setChecked(true);
    } else {
        rbUserCustomProxy->setChecked(true);
        frCustomProxySet->setEnabled(true);
        const bool http = type == QLatin1String("http");
        const bool socks5 = type == QLatin1String("socks5");
        // Only "http" and "socks5" have buttons; any other stored type shows no type selected.
        if (http || socks5) {
            (http ? rbProxyHttp : rbProxySocks5)->setChecked(true);
        } else {
            // A type the dialog does not offer: show neither.
            for (QRadioButton* button : {rbProxyHttp, rbProxySocks5}) {
                // A checked auto-exclusive radio button cannot be unchecked by setChecked(false),
                // so exclusivity is switched off around it; with neither checked, applyProxyPage()
                // stores "socks5".
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        }
    }
    leProxyAddress->setText(network->proxyHost());
    leProxyPort->setText(network->proxyPort());
    leProxyUser->setText(network->proxyUser());
    // The field shows the clear password, so applyProxyPage() and proxyPageChanged() compare clear
    // text with proxyPassword().
    leProxyPassword->setText(network->proxyPassword());

    // Created once because this method runs again on restore; the group keeps exactly one of the
    // three mode buttons checked.
    if (!proxyModeGroup) {
        proxyModeGroup = new QButtonGroup(this);
        proxyModeGroup->setObjectName(QStringLiteral("proxyModeGroup"));
        proxyModeGroup->setExclusive(true);
        proxyModeGroup->addButton(rbNetDirection);
        proxyModeGroup->addButton(rbSystemProxy);
        proxyModeGroup->addButton(rbUserCustomProxy);
    }
}

void XPreferenceDialog::fillLoginPage()
{
    const XPref_VideoWebSite* sites = XPref_VideoWebSite::instance();
    chkAnySite->setChecked(sites->anySite());
    // The stored quality is used as the index, since the items are in value order.
    cmbStreamQuality->setCurrentIndex(sites->streamQuality());
    // These changes only enable Apply, without comparing to the stored values like the other
    // pages.
    connect(chkAnySite, &QCheckBox::toggled, this, &XPreferenceDialog::on_videoWebSiteChanged);
    connect(cmbStreamQuality, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XPreferenceDialog::on_videoWebSiteChanged);
    // The stream options stay visible in every edition; only the account fields depend on it.
    if (!isNicoEdition()) {
        // Only the log-in of the Niconico edition needs the account fields.
        for (QWidget* w : std::initializer_list<QWidget*>{descLabel, urlLabel, urlComboBox, userNameLabel,
                                                          userNameLineEdit, passwordLabel, passwordLineEdit,
                                                          placeHolderLabel})
            w->hide();
        return;
    }
    urlComboBox->clear();
    // Each known log-in endpoint becomes an item; only site 0's account fields follow.
    for (const QString& url : sites->loginUrls())
        urlComboBox->addItem(url);
    userNameLineEdit->setText(sites->userName(XPref_VideoWebSite::NICO_SITE));
    // The clear password is shown, and applyLoginPage() compares the field with the deciphered
    // value.
    passwordLineEdit->setText(sites->password(XPref_VideoWebSite::NICO_SITE));
    connect(userNameLineEdit, &QLineEdit::textChanged, this, &XPreferenceDialog::on_videoWebSiteChanged);
    connect(passwordLineEdit, &QLineEdit::textChanged, this, &XPreferenceDialog::on_videoWebSiteChanged);
}

void XPreferenceDialog::setupOthersPage()
{
    powerOptionWidget->setStatusLable(tr("While downloading or converting"));
    // A change of the power options also only enables Apply.
    connect(powerOptionWidget, &WfPowerOptionWidget::checkStateChanged, this, &XPreferenceDialog::on_othersChanged);
    connect(btnResetOthersTab, &QPushButton::clicked, this, &XPreferenceDialog::restoreOthersData);
}

// ---------------------------------------------------------------- change detection

bool XPreferenceDialog::generalPageChanged() const
{
    const XPref_General* general = XPref_General::instance();
    // The auto-update box counts even while its group is hidden, since the box is still filled
    // from the stored value.
    if (chkAutoRun->isChecked() != general->autoRun() || chkAutoHide->isChecked() != general->autoHide()
        || chkAutoTask->isChecked() != general->autoTask() || chkShowDropZone->isChecked() != general->showDropZone()
        || chkShowToolTipWindow->isChecked() != general->showTipWindow()
        || chkAutoDelTempfile->isChecked() != general->autoDelTemp()
        || chkAutoUpdate->isChecked() != general->autoUpdate())
        return true;
    // For example a stored "C:/tmp" is compared as "C:\tmp" on Windows, the form fillGeneralPage()
    // shows.
    if (leTempPath->text() != native(general->tempPath()))
        return true;
    // The period only counts while auto-update is checked, as applyGeneralPage() only stores it
    // then.
    return chkAutoUpdate->isChecked() && cmbAutoUpdatePeriod->currentIndex() != general->autoUpdatePeriod();
}

bool XPreferenceDialog::taskPageChanged() const
{
    const XPref_Task* task = XPref_Task::instance();
    // The native form of the stored path is compared, so different separators alone do not enable
    // Apply.
    if (saveAsLineEdit->text() != native(task->savePath()))
        return true;
    // The format combo is compared by the profile model, and only where the combo is shown.
    if (!isDownloadEdition() && XProfileModel::instance()->isChangedInCombo(formatComboBox))
        return true;
    // Both buttons are compared so that the stored flag must match exactly one checked button.
    if (rbTaskAutoStart->isChecked() != (task->startedFlag() == 0)
        || rbTaskManualStart->isChecked() != (task->startedFlag() != 0))
        return true;
    if (task->maxDownloadNum() >= 0 && spMaxDownloadNum->value() != task->maxDownloadNum())
        return true;
    // A stored -1 counts as unlimited and needs the box unchecked; a stored limit needs both the
    // check and the same value.
    const bool limited = task->globalSpeed() >= 0;
    if (chkGlobalSpeed->isChecked() != limited || (limited && spGlobalSpeed->value() != task->globalSpeed()))
        return true;
    // The cache is compared as text, for example "2048" against 2048; the priority index equals
    // the stored level because of the item order.
    return spMaxConvertNum->value() != task->maxConvertNum()
        || cmbCacheSize->currentText() != QString::number(task->cacheSize())
        || cmbTaskPriorLevel->currentIndex() != task->convertPriorLevel();
}

bool XPreferenceDialog::proxyPageChanged() const
{
    const XPref_Network* network = XPref_Network::instance();
    const QString type = network->proxyType();
    const bool system = network->useSystemProxy();
    // Each of the three mode buttons must agree with the mode derived from the stored flag and
    // type.
    if (rbSystemProxy->isChecked() != system || rbNetDirection->isChecked() != (!system && type.isEmpty())
        || rbUserCustomProxy->isChecked() != (!system && !type.isEmpty()))
        return true;
    // Without a custom proxy, edits of the host, port, user or password do not enable Apply.
    if (!rbUserCustomProxy->isChecked())
        return false;
    return rbProxyHttp->isChecked() != (type == QLatin1String("http"))
        || rbProxySocks5->isChecked() != (type == QLatin1String("socks5"))
        || leProxyAddress->text() != network->proxyHost() || leProxyPort->text() != network->proxyPort()
        || leProxyUser->text() != network->proxyUser() || leProxyPassword->text() != network->proxyPassword();
}

void XPreferenceDialog::on_dataChanged_triggered()
{
    // The checks stop at the first page that differs, so Apply enables as soon as one page
    // changes.
    const bool changed = generalPageChanged() || taskPageChanged() || proxyPageChanged();
    btnApply->setEnabled(changed);
    // Making Apply the default lets Enter apply the changes while the dialog stays open.
    if (changed)
        btnApply->setDefault(true);
}

// Unlike on_dataChanged_triggered(), nothing is compared; Apply stays enabled until the next full
// comparison.
void XPreferenceDialog::enableApply()
{
    btnApply->setEnabled(true);
    btnApply->setDefault(true);
}

void XPreferenceDialog::on_convertNumChanged() {}

void XPreferenceDialog::on_videoWebSiteChanged() { enableApply(); }

void XPreferenceDialog::on_othersChanged() { enableApply(); }

// ---------------------------------------------------------------- applying

bool XPreferenceDialog::acceptSave()
{
    // General and proxy options are written before the task page, and the login and power options
    // after it, whatever the task page's outcome; only that outcome is returned.
    applyGeneralPage();
    applyProxyPage();
    const bool taskApplied = applyTaskPage();
    // With an invalid save folder, focus stays on the folder field that applyTaskPage() selected.
    if (taskApplied) {
        btnOk->setDefault(true);
        btnOk->setFocus();
        // Rerunning the comparison after saving disables Apply again, since the form now equals
        // the stored values.
        on_dataChanged_triggered();
        // The current tab is remembered so the dialog reopens on it.
        setSettingTabIndex(tabWidget->currentIndex());
    }
    applyLoginPage();
    powerOptionWidget->comfirmOption();
    return taskApplied;
}

void XPreferenceDialog::applyGeneralPage()
{
    XPref_General* general = XPref_General::instance();
    // The auto-run shortcut is installed or removed only when the choice really changed.
    if (chkAutoRun->isChecked() != general->autoRun()) {
        general->setAutoRun(chkAutoRun->isChecked());
        installAutoRunShortcut(chkAutoRun->isChecked());
    }
    general->setAutoHide(chkAutoHide->isChecked());
    general->setAutoTask(chkAutoTask->isChecked());
    general->setShowDropZone(chkShowDropZone->isChecked());
    general->setShowTipWindow(chkShowToolTipWindow->isChecked());
    general->setAutoDelTemp(chkAutoDelTempfile->isChecked());
    general->setAutoUpdate(chkAutoUpdate->isChecked());
    // With auto-update off, the stored period stays as it was.
    if (chkAutoUpdate->isChecked())
        general->setAutoUpdatePeriod(cmbAutoUpdatePeriod->currentIndex());

    // The download edition hides the temporary folder, so its text is not checked or stored.
    if (!isDownloadEdition()) {
        QString folder = leTempPath->text();
        // An unusable folder shows a message and the field goes back to the stored path; the other
        // general options are still saved below.
        if (isValidSaveDir(folder)) {
            general->setTempPath(native(folder));
        } else {
            showInvalidFolder(tr("Invalid folder."));
            leTempPath->setText(native(general->tempPath()));
            leTempPath->setFocus();
        }
    }
    general->save();
}

void XPreferenceDialog::applyProxyPage()
{
    XPref_Network* network = XPref_Network::instance();
    // Kept to detect a change of type, since setProxyType() below overwrites it.
    const QString oldType = network->proxyType();
    QString type;
    // Direct connection and system proxy both leave the type empty; with neither type button
    // checked, "socks5" is used.
    if (rbUserCustomProxy->isChecked())
        type = rbProxyHttp->isChecked() ? QStringLiteral("http") : QStringLiteral("socks5");
    network->setProxyType(type);

    // The flag starts true when the system-proxy choice changed; each differing field below also
    // sets it.
    bool changed = network->useSystemProxy() != rbSystemProxy->isChecked();
    network->setUseSystemProxy(rbSystemProxy->isChecked());
    if (leProxyAddress->text() != network->proxyHost()) {
        network->setProxyHost(leProxyAddress->text());
        changed = true;
    }
    if (leProxyPort->text() != network->proxyPort()) {
        network->setProxyPort(leProxyPort->text());
        changed = true;
    }
    if (leProxyUser->text() != network->proxyUser()) {
        network->setProxyUser(leProxyUser->text());
        changed = true;
    }
    // The field holds clear text, so it is compared with the deciphered password, and
    // setProxyPassword() enciphers the new one.
    if (leProxyPassword->text() != network->proxyPassword()) {
        network->setProxyPassword(leProxyPassword->text());
        changed = true;
    }
    // Nothing is saved or signalled when the form matches; listeners of dataChanged() then read
    // the saved options.
    if (type != oldType || changed) {
        network->save();
        emit network->dataChanged();
    }
}

bool XPreferenceDialog::applyTaskPage()
{
    XPref_Task* task = XPref_Task::instance();
    // The default output folder is checked like the bar's and the temporary
    // folder: an unusable text is refused and the stored folder stays.
    QString folder = QDir::fromNativeSeparators(saveAsLineEdit->text().trimmed());
    const bool folderValid = isValidSaveDir(folder);
    if (folderValid) {
        // setSavePath() emits dataChanged only if the path differs; the field then shows the
        // stored form.
        task->setSavePath(native(folder));
        saveAsLineEdit->setText(task->savePath());
    }
    if (!isDownloadEdition())
        XProfileModel::instance()->setDefaultFromCombo(formatComboBox);
    // Manual start is always stored as 1, although any non-zero value means manual.
    task->setStartedFlag(rbTaskAutoStart->isChecked() ? 0 : 1);
    task->setMaxDownloadNum(spMaxDownloadNum->value());
    // An unchecked box stores -1, the unlimited value.
    task->setGlobalSpeed(chkGlobalSpeed->isChecked() ? spGlobalSpeed->value() : -1);
    // The item data is one of kCacheSizes, not the displayed text.
    task->setCacheSize(cmbCacheSize->currentData().toInt());
    // The combo index is stored as the level because the items are in level order.
    task->setConvertPriorLevel(cmbTaskPriorLevel->currentIndex());
    task->setMaxConvertNum(spMaxConvertNum->value());
    // All other task options are saved even when the folder was refused.
    task->save();
    // The task tab is brought to front and the folder text selected so the user can replace it.
    if (!folderValid) {
        showInvalidFolder(tr("Invalid folder. Please select another."));
        tabWidget->setCurrentWidget(groupBox_4->parentWidget());
        saveAsLineEdit->setFocus();
        saveAsLineEdit->selectAll();
    }
    return folderValid;
}

void XPreferenceDialog::applyLoginPage()
{
    XPref_VideoWebSite* sites = XPref_VideoWebSite::instance();
    // The stream options are saved on their own, without any signal, and for every edition.
    if (chkAnySite->isChecked() != sites->anySite() || cmbStreamQuality->currentIndex() != sites->streamQuality()) {
        sites->setAnySite(chkAnySite->isChecked());
        sites->setStreamQuality(cmbStreamQuality->currentIndex());
        sites->save();
    }
    if (!isNicoEdition())
        return;
    const int site = XPref_VideoWebSite::NICO_SITE;
    // Unchanged account fields neither signal nor save.
    if (userNameLineEdit->text() == sites->userName(site) && passwordLineEdit->text() == sites->password(site))
        return;
    sites->setUserName(userNameLineEdit->text(), site);
    sites->setPassword(passwordLineEdit->text(), site);
    // The signal goes out before save(), so a listener reads the new values from memory, not from
    // the store.
    emit sites->dataChanged(site);
    sites->save();
}

void XPreferenceDialog::accept()
{
    // The dialog stays open when the task page refused the save folder.
    if (acceptSave())
        QDialog::accept();
}

bool XPreferenceDialog::close()
{
    // done(0) ends the dialog with the rejected result code without applying anything.
    WfDialog::done(0);
    setSettingTabIndex(tabWidget->currentIndex());
    return true;
}

void XPreferenceDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing by the window frame also remembers the current tab, as close() does.
    setSettingTabIndex(tabWidget->currentIndex());
}

// ---------------------------------------------------------------- restoring

void XPreferenceDialog::restoreGeneralData()
{
    XPref_General* general = XPref_General::instance();
    // The current values are written first; resetDefaults() and fillGeneralPage() then show the
    // defaults on the page, and load() puts the stored values back into memory, so nothing changes
    // until Apply or OK writes the form.
    general->save();
    general->resetDefaults();
    fillGeneralPage();
    general->load();
    // Enabled unconditionally because the form now shows defaults that may differ from the stored
    // values.
    btnApply->setEnabled(true);
}

void XPreferenceDialog::restoreTaskData()
{
    XPref_Task* task = XPref_Task::instance();
    // Same sequence as restoreGeneralData(): the page shows the defaults, and memory ends up with
    // the stored values again.
    task->save();
    task->resetDefaults();
    fillTaskPage();
    task->load();
    btnApply->setEnabled(true);
}

void XPreferenceDialog::restoreNetworkData()
{
    XPref_Network* network = XPref_Network::instance();
    // Same sequence as restoreGeneralData(); fillProxyPage() is safe to run twice because of its
    // guards.
    network->save();
    network->resetDefaults();
    fillProxyPage();
    network->load();
    btnApply->setEnabled(true);
}

void XPreferenceDialog::restoreOthersData() { powerOptionWidget->restoreDefaultOption(); }

// ---------------------------------------------------------------- folders

QString XPreferenceDialog::chooseFolder(const QString& startFolder)
{
    // Returns an empty string when the user cancels, which the callers treat as no choice.
    return QFileDialog::getExistingDirectory(this, tr("Please choose the destination:"), startFolder,
                                             QFileDialog::ShowDirsOnly);
}

void XPreferenceDialog::on_btnSelectTempPath_clicked(bool)
{
    // The last folder chosen in any folder dialog is preferred as the start; the field's text is
    // only used before any choice.
    QString start = selectedSavePath();
    if (start.isEmpty())
        start = leTempPath->text();
    const QString folder = chooseFolder(start);
    if (folder.isEmpty())
        return;
    // The choice is remembered for the next folder dialog, and the field shows it with native
    // separators.
    setSelectedSavePath(folder);
    leTempPath->setText(native(folder));
    leTempPath->setCursorPosition(0);
}

void XPreferenceDialog::on_browsePushButton_clicked(bool)
{
    QString start = selectedSavePath();
    if (start.isEmpty())
        start = saveAsLineEdit->text();
    const QString folder = chooseFolder(start);
    if (folder.isEmpty())
        return;
    // Shares the remembered folder with the temporary-folder button, so each dialog opens where
    // the other ended.
    setSelectedSavePath(folder);
    saveAsLineEdit->setText(native(folder));
    saveAsLineEdit->setCursorPosition(0);
}

// The folder is not opened here; ShowFinder() does it once the timer fires.
void XPreferenceDialog::on_btnOpenTempFolder_clicked(bool) { m_finderTimer->start(); }

void XPreferenceDialog::ShowFinder()
{
    // Stopping the timer makes it fire only once per click.
    m_finderTimer->stop();
    openFolder(leTempPath->text(), tr("Invalid folder."));
}

void XPreferenceDialog::on_openPushButton_clicked(bool)
{
    openFolder(saveAsLineEdit->text(), tr("Invalid folder. Please select another."));
}

void XPreferenceDialog::openFolder(const QString& path, const QString& failureText)
{
    // The field text may hold native separators, so it is converted before the checks and the URL.
    const QString folder = QDir::fromNativeSeparators(path);
    // Only an absolute folder is created: a relative text would land in
    // whatever folder the program happens to run in.
    bool opened = false;
    // mkpath() also creates missing parent folders; the message appears when the folder cannot be
    // created or the desktop cannot open it.
    if (QDir::isAbsolutePath(folder) && (QDir(folder).exists() || QDir().mkpath(folder)))
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        showInvalidFolder(failureText);
}

void XPreferenceDialog::showInvalidFolder(const QString& text)
{
    // A question box with only an OK button, titled with the product name from the preference
    // store.
    WfMessageBox::question(text + QLatin1String(kSixBlanks), WfPref::instance()->product_name(), QMessageBox::Ok,
                           this, QMessageBox::Ok);
}
