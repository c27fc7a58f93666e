#ifndef TAVRIO_XMEDIAINFO_H
#define TAVRIO_XMEDIAINFO_H

#include <wfdialog.h>

#include <QUrl>

class QAbstractButton;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The properties dialog of one task's file: name, folder, size, duration and
// source address, and the picture details read by the media probe. Created for
// one use; exec(path, srcUrl) probes the file and runs the dialog, or tells the
// user that the file could not be read.
class XMediaInfo : public WfDialog
{
    Q_OBJECT
public:
    explicit XMediaInfo(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    using WfDialog::exec;
    // At least the dialog's initial size, which the framework's placement
    // would otherwise shrink to the bare layout.
    QSize sizeHint() const override;

    // Probes `path` and fills the fields. False when the file holds neither
    // audio nor video (or cannot be read); the fields are then left empty.
    bool fill(const QString& path, const QString& srcUrl);
    // The address the open buttons hand to the desktop services.
    QUrl serviceUrl() const { return m_serviceUrl; }
    // The state of the task the file belongs to (with a failure's reason),
    // shown in its own row and in the message when the file cannot be read.
    void setStatusText(const QString& text);

public slots:
    // Probes the file and runs the dialog modally; always returns 0. When the
    // file cannot be described, only a message is shown.
    int exec(const QString& path, const QString& srcUrl);
    void on_btnOpenForder_clicked(bool checked = false);
    void on_btnOpenSource_clicked(bool checked = false);
    void on_btnOK_clicked(QAbstractButton* button);
    // Opens the address chosen by the last open button.
    void startService();

protected:
    void retranslate() override;

private:
    void setupUi();
    void clearFields();
    void alignLabelColumns();
    QLineEdit* addRow(QGridLayout* grid, int row, const char* labelName, const char* editName);

    QGroupBox* m_groupBox = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QLineEdit* m_leFileName = nullptr;
    QLineEdit* m_lePath = nullptr;
    QPushButton* m_btnOpenForder = nullptr;
    QLineEdit* m_leSize = nullptr;
    QLineEdit* m_leTime = nullptr;
    QLineEdit* m_leSource = nullptr;
    QLineEdit* m_leStatus = nullptr;
    QPushButton* m_btnOpenSource = nullptr;
    QGroupBox* m_groupBox2 = nullptr;
    QGridLayout* m_gridLayout2 = nullptr;
    QLineEdit* m_leResolution = nullptr;
    QLineEdit* m_leFrameRate = nullptr;
    QLineEdit* m_leFormate = nullptr;
    QLineEdit* m_leEncode = nullptr;
    QLineEdit* m_leBitrate = nullptr;
    QDialogButtonBox* m_acceptButtonBox = nullptr;

    QString m_srcUrl;
    QUrl m_serviceUrl;
    QTimer* m_serviceTimer;
};

#endif // TAVRIO_XMEDIAINFO_H
