#ifndef TAVRIO_TOOLBARFAVORITE_H
#define TAVRIO_TOOLBARFAVORITE_H

#include <QUrl>
#include <QWidget>

class QComboBox;
class urlLineEdit;

// The list of favourite video sites at the end of the mini browser's tool
// bar: a combo box whose entries carry the address of each site's home page
// (item data, Qt::UserRole) and show the site's icon.
class ToolbarFavorite : public QWidget
{
    Q_OBJECT
public:
    explicit ToolbarFavorite(QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_comboBox; }
    void setUrlEdit(urlLineEdit* edit) { m_urlEdit = edit; }
    urlLineEdit* urlEdit() const { return m_urlEdit; }

    QSize sizeHint() const override;

signals:
    void search(QUrl url);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* m_comboBox;
    urlLineEdit* m_urlEdit = nullptr;
};

#endif // TAVRIO_TOOLBARFAVORITE_H
