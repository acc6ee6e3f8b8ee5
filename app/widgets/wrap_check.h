#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace app {

// A check box whose text wraps like a paragraph where one line has not room for it: the box
// is the indicator alone, the text a label beside it that toggles the box when clicked. The text
// may hold <sub> and <sup>, so a symbol keeps its index.
class WrapCheck : public QWidget {
    Q_OBJECT

public:
    WrapCheck(const QString& text, QWidget* parent);

    QCheckBox* box;
    QLabel* label;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace app
