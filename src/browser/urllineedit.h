#ifndef TAVRIO_URLLINEEDIT_H
#define TAVRIO_URLLINEEDIT_H

#include "exlineedit.h"

#include <QColor>
#include <QLinearGradient>
#include <QUrl>

class WebView;
class urlIconLabel;

// The address field of the mini browser. It shows the address of the web
// view it is bound to, with the page icon at the left; a secure page gets a
// pale yellow background, and while a page loads and the field has no focus
// a band in progressColor grows behind the text with the load progress.
//
// The skin sets the band colour through the property loadingSetting, three
// decimal numbers "red,green,blue".
class urlLineEdit : public ExLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString loadingSetting READ loadingSetting WRITE setLoadingSetting)
public:
    explicit urlLineEdit(QWidget* parent = nullptr);

    void setWebView(WebView* view);
    WebView* webView() const { return m_webView; }
    urlIconLabel* iconLabel() const { return m_iconLabel; }

    QString loadingSetting() const { return m_loadingSetting; }
    void setLoadingSetting(const QString& setting);
    QColor progressColor() const { return m_progressColor; }

    // Width of the band for a contents width and a progress of 0 to 100: one
    // step per whole hundredth of the width.
    static int progressBandWidth(int contentsWidth, int progress);
    // The band that a paint draws now; empty when none is drawn.
    QRect progressBandRect() const;
    // True when a paint uses the pale yellow background of secure pages.
    bool showsSecureBackground() const;

public slots:
    void webViewUrlChanged(const QUrl& url);
    void webViewIconChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QLinearGradient gradient(const QColor& color) const;
    QString viewAddressText() const;

    WebView* m_webView = nullptr;
    urlIconLabel* m_iconLabel;
    QColor m_defaultBaseColor;
    QString m_loadingSetting;
    QColor m_progressColor;
};

#endif // TAVRIO_URLLINEEDIT_H
