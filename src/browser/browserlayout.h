#ifndef TAVRIO_BROWSERLAYOUT_H
#define TAVRIO_BROWSERLAYOUT_H

#include <QLayout>
#include <QList>

// A border layout: items in the top band stack downwards at their preferred
// height and the full width, bottom-band items stack upwards from the bottom
// edge, left and right items take their preferred width in the band between,
// and the centre item fills what is left. Items are separated by the layout
// spacing.
class BrowserLayout : public QLayout
{
    Q_OBJECT
public:
    enum Position { West = 0, North = 1, South = 2, East = 3, Center = 4 };

    explicit BrowserLayout(QWidget* parent = nullptr);
    ~BrowserLayout() override;

    // Adds an item to the left column.
    void addItem(QLayoutItem* item) override;
    void addWidget(QWidget* widget, Position position);
    void add(QLayoutItem* item, Position position);

    Qt::Orientations expandingDirections() const override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Position position;
    };
    QSize calculateSize(bool minimum) const;
    int gap() const;

    QList<Entry> m_entries;
};

#endif // TAVRIO_BROWSERLAYOUT_H
