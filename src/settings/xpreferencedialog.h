#ifndef TAVRIO_XPREFERENCEDIALOG_H
#define TAVRIO_XPREFERENCEDIALOG_H

#include <wfdialog.h>

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;
class WfPowerOptionWidget;

// The "Settings" dialog: edits the preference groups (general, task, proxy,
// site log-in), the default output preset and the power option on five tabs.
// Nothing reaches a group before OK or Apply; Apply is enabled exactly while
// a shown value differs from its group. Created for one use and run modally.
class XPreferenceDialog : public WfDialog
{
    Q_OBJECT
public:
    explicit XPreferenceDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    void accept() override;
    // Applies every tab; false when the default output folder was refused
    // (the dialog then stays open on it, and the other tabs are applied).
    bool acceptSave();
    // Cancel: closes without applying anything.
    bool close();
    void restoreGeneralData();
    void restoreTaskData();
    void restoreNetworkData();
    void restoreOthersData();
    void on_btnSelectTempPath_clicked(bool checked = false);
    void on_btnOpenTempFolder_clicked(bool checked = false);
    void on_browsePushButton_clicked(bool checked = false);
    void on_openPushButton_clicked(bool checked = false);
    // Enables Apply exactly when a compared widget differs from its group.
    void on_dataChanged_triggered();
    // Opens the temporary folder (run by the finder timer).
    void ShowFinder();
    void on_convertNumChanged();
    void on_videoWebSiteChanged();
    void on_othersChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void retranslate() override;

private:
    void setupUi();
    QWidget* setupGeneralTab();
    QWidget* setupTaskTab();
    QWidget* setupProxyTab();
    QWidget* setupLoginTab();
    QWidget* setupOthersTab();
    void connectChangeSignals();

    void fillCombos();
    void fillGeneralPage();
    void fillTaskPage();
    void fillProxyPage();
    void fillLoginPage();
    void setupOthersPage();

    void applyGeneralPage();
    void applyProxyPage();
    bool applyTaskPage();
    void applyLoginPage();

    bool generalPageChanged() const;
    bool taskPageChanged() const;
    bool proxyPageChanged() const;
    void enableApply();
    // Opens `path` in the file manager, creating it first when it is missing;
    // tells the user `failureText` when that cannot be done.
    void openFolder(const QString& path, const QString& failureText);
    QString chooseFolder(const QString& startFolder);
    void showInvalidFolder(const QString& text);

    QTabWidget* tabWidget = nullptr;

    // General
    QGroupBox* groupBox = nullptr;
    QCheckBox* chkAutoRun = nullptr;
    QCheckBox* chkAutoHide = nullptr;
    QCheckBox* chkAutoTask = nullptr;
    QCheckBox* chkShowDropZone = nullptr;
    QCheckBox* chkShowToolTipWindow = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* label = nullptr;
    QLineEdit* leTempPath = nullptr;
    QPushButton* btnSelectTempPath = nullptr;
    QPushButton* btnOpenTempFolder = nullptr;
    QCheckBox* chkAutoDelTempfile = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;
    QComboBox* cmbAutoUpdatePeriod = nullptr;
    QPushButton* btnResetGeneralTab = nullptr;

    // Task
    QGroupBox* groupBox_4 = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* saveAsLineEdit = nullptr;
    QPushButton* browsePushButton = nullptr;
    QPushButton* openPushButton = nullptr;
    QLabel* label_format = nullptr;
    QComboBox* formatComboBox = nullptr;
    QLabel* label_3 = nullptr;
    QRadioButton* rbTaskAutoStart = nullptr;
    QRadioButton* rbTaskManualStart = nullptr;
    QLabel* NoteLabel = nullptr;
    QGroupBox* groupBox_5 = nullptr;
    QCheckBox* chkGlobalSpeed = nullptr;
    QSpinBox* spGlobalSpeed = nullptr;
    QLabel* label_7 = nullptr;
    QLabel* label_4 = nullptr;
    QSpinBox* spMaxDownloadNum = nullptr;
    QLabel* label_17 = nullptr;
    QLabel* label_6 = nullptr;
    QComboBox* cmbCacheSize = nullptr;
    QLabel* label_8 = nullptr;
    QGroupBox* groupBox_Convert = nullptr;
    QLabel* label_10 = nullptr;
    QComboBox* cmbTaskPriorLevel = nullptr;
    QLabel* label_9 = nullptr;
    QSpinBox* spMaxConvertNum = nullptr;
    QPushButton* btnResetTaskTab = nullptr;

    // Proxy
    QGroupBox* groupBox_7 = nullptr;
    QLabel* label_11 = nullptr;
    QRadioButton* rbNetDirection = nullptr;
    QRadioButton* rbSystemProxy = nullptr;
    QRadioButton* rbUserCustomProxy = nullptr;
    QFrame* frCustomProxySet = nullptr;
    QLabel* label_12 = nullptr;
    QRadioButton* rbProxyHttp = nullptr;
    QRadioButton* rbProxySocks5 = nullptr;
    QLabel* label_13 = nullptr;
    QLineEdit* leProxyAddress = nullptr;
    QLabel* label_14 = nullptr;
    QLineEdit* leProxyPort = nullptr;
    QLabel* label_15 = nullptr;
    QLineEdit* leProxyUser = nullptr;
    QLabel* label_16 = nullptr;
    QLineEdit* leProxyPassword = nullptr;
    QPushButton* btnResetNetworkTab = nullptr;
    QButtonGroup* proxyModeGroup = nullptr;

    // Login
    QWidget* videoWebTab = nullptr;
    QLabel* descLabel = nullptr;
    QLabel* urlLabel = nullptr;
    QComboBox* urlComboBox = nullptr;
    QLabel* userNameLabel = nullptr;
    QLineEdit* userNameLineEdit = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* passwordLineEdit = nullptr;
    QLabel* placeHolderLabel = nullptr;
    QGroupBox* streamGroup = nullptr;
    QCheckBox* chkAnySite = nullptr;
    QLabel* streamQualityLabel = nullptr;
    QComboBox* cmbStreamQuality = nullptr;

    // Others
    QWidget* OthersTab = nullptr;
    WfPowerOptionWidget* powerOptionWidget = nullptr;
    QPushButton* btnResetOthersTab = nullptr;

    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

    QTimer* m_finderTimer = nullptr;
};

#endif // TAVRIO_XPREFERENCEDIALOG_H
