#include "widgets/calc/key_pad.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>

namespace app {

namespace {

constexpr int kWide = 6;
constexpr int kNarrow = 3;

} // namespace

KeyPad::KeyPad(QWidget* parent) : QWidget(parent), grid(new QGridLayout(this)) {
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setSpacing(6);
}

void KeyPad::addKey(QWidget* key) {
    key->setParent(this);
    keyList.push_back(key);
    const int at = int(keyList.size()) - 1;
    const int across = columns > 0 ? columns : kWide;
    grid->addWidget(key, at / across, at % across);
    arrange();
}

int KeyPad::widthFor(int across) const {
    int widest = 0;
    for (const QWidget* key : keyList)
        widest = std::max(widest, key->sizeHint().width());
    const QMargins m = grid->contentsMargins();
    return across * widest + (across - 1) * grid->horizontalSpacing() + m.left() + m.right();
}

void KeyPad::arrange() {
    // The least the pad asks of its parent is the narrow arrangement, so it is offered the
    // room it has rather than the room six keys need.
    const int least = widthFor(kNarrow);
    if (minimumWidth() != least)
        setMinimumWidth(least);
    const int wanted = width() >= widthFor(kWide) ? kWide : kNarrow;
    if (wanted == columns)
        return;
    columns = wanted;
    for (QWidget* key : keyList)
        grid->removeWidget(key);
    for (std::size_t i = 0; i < keyList.size(); ++i)
        grid->addWidget(keyList[i], int(i) / columns, int(i) % columns);
}

bool KeyPad::event(QEvent* event) {
    // A new text size or style changes the keys' widths.
    if (event->type() == QEvent::LayoutRequest)
        arrange();
    return QWidget::event(event);
}

void KeyPad::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

} // namespace app
