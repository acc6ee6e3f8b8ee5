#pragma once

#include <QLayout>

#include <vector>

namespace app {

// Lays its items out left to right like words in a paragraph, wrapping into new rows.
// Items keep their size hints, an item whose text wraps as high as its lines at that width;
// an item wider than a row gets the row's width, down to its minimum. Only the layout's own two
// gaps count as spacing.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int hSpacing, int vSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& r) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    static QSize sizeOf(const QLayoutItem* item, int rowWidth);
    // Places the items in r (or only measures); returns the height used.
    int doLayout(const QRect& r, bool place) const;

    std::vector<QLayoutItem*> items;
    int hSpacing;
    int vSpacing;
};

} // namespace app
