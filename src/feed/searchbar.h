#ifndef TAVRIO_SEARCHBAR_H
#define TAVRIO_SEARCHBAR_H

#include <QFrame>

class QLineEdit;
class QPushButton;

// The feed dialog's top bar: "Refresh" and "Download All" buttons and a
// search field with a grey prompt while it is empty and unfocused, and a
// search button drawn inside the field's right end.
class SearchBar : public QFrame
{
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    // texts: refresh, download all, prompt; tips: refresh, download all.
    void setTexts(const QStringList& texts, const QStringList& tips);
    void relayout();

    QLineEdit* searchEdit() const { return m_searchEdit; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* flushButton() const { return m_btFlush; }
    QPushButton* downloadAllButton() const { return m_btDownloadAll; }
    bool hasUserText() const { return userText; }
    QString promptText() const { return prompt; }

signals:
    void flush();
    void downloadAll();
    void search(QString str);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onSearch();

private:
    void setupForm();
    void showPromptIfEmpty();
    void retranslateForm();

    QFrame* m_frameWrap = nullptr;
    QFrame* m_wrapFrame = nullptr;
    QPushButton* m_btFlush = nullptr;
    QPushButton* m_btDownloadAll = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_search = nullptr;
    bool userText = false;
    QString prompt;
};

#endif // TAVRIO_SEARCHBAR_H
