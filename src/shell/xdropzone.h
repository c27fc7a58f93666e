#ifndef TAVRIO_XDROPZONE_H
#define TAVRIO_XDROPZONE_H

#include <QFrame>
#include <QPoint>
#include <QString>

class QLabel;
class QTimer;
struct TaskStatistics;

// A small floating window, always on top, onto which the user drops page
// addresses or files. Its picture animates while downloads run, the speed
// stands under the picture, and its tool tip sums up the task counts. Drops
// go to the main window; a double click toggles the main window through the
// drop zone's "actionHideOrShowWindow" action.
//
// The pictures come from the skin's style sheet through the properties
// image0..image3 (animation) and defaultImage (at rest).
class XDropZone : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString image0 READ image0 WRITE setImage0 DESIGNABLE true)
    Q_PROPERTY(QString image1 READ image1 WRITE setImage1 DESIGNABLE true)
    Q_PROPERTY(QString image2 READ image2 WRITE setImage2 DESIGNABLE true)
    Q_PROPERTY(QString image3 READ image3 WRITE setImage3 DESIGNABLE true)
    Q_PROPERTY(QString defaultImage READ defaultImage WRITE setDefaultImage DESIGNABLE true)

public:
    static const int AnimationIntervalMs = 1000;

    explicit XDropZone(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Stores the window's position for the next run.
    ~XDropZone() override;

    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const { return m_mainWindow; }

    // Refreshes the speed under the picture and the status summary from the
    // scheduler's statistics.
    void updateStatus();
    void updateStatus(const TaskStatistics& statistics);
    QString statusText() const { return m_statusText; }
    // The style sheet last given to the picture frame.
    QString appliedStyleSheet() const { return m_appliedStyleSheet; }

    // One step of the animation for the given number of running downloads.
    void showImagesFor(int downloadingNum);

    // "512KB/s", "1.5M/s", ">100M/s" for a speed in KB/s.
    static QString speedText(int kilobytesPerSecond);

    QString image0() const { return m_images[0]; }
    QString image1() const { return m_images[1]; }
    QString image2() const { return m_images[2]; }
    QString image3() const { return m_images[3]; }
    QString defaultImage() const { return m_images[4]; }
    void setImage0(const QString& image) { m_images[0] = image; }
    void setImage1(const QString& image) { m_images[1] = image; }
    void setImage2(const QString& image) { m_images[2] = image; }
    void setImage3(const QString& image) { m_images[3] = image; }
    void setDefaultImage(const QString& image) { m_images[4] = image; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void showImages();

private:
    void setupUi();
    void retranslate();
    void placeOnScreen();

    QWidget* m_mainWindow = nullptr;
    QTimer* m_animationTimer = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    QString m_images[5];
    int m_imageIndex = 0;
    QString m_appliedStyleSheet;
    QString m_statusText;

    QFrame* m_lblImage = nullptr;
    QLabel* m_lblTitle = nullptr;
};

#endif // TAVRIO_XDROPZONE_H
