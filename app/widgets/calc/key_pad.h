#pragma once

#include <vector>

#include <QWidget>

class QGridLayout;

namespace app {

// The calculator's keys in rows of six, or of three where the room is too narrow for six at
// their own width: no key is ever squeezed below its label, and the order reads the same.
class KeyPad : public QWidget {
public:
    explicit KeyPad(QWidget* parent);

    // Adds a key after the others; the pad owns it.
    void addKey(QWidget* key);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width that holds the keys in rows of `columns`, each at the widest key's width.
    int widthFor(int columns) const;
    void arrange();

    QGridLayout* grid;
    std::vector<QWidget*> keyList;
    int columns = 0;
};

} // namespace app
