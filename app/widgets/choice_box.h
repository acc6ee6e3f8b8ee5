#pragma once

#include <QComboBox>

namespace app {

// A drop-down that gives way in a narrow window: as wide as its longest entry where there is
// room, else down to a few letters, the closed box then showing the chosen entry elided with the
// whole of it as its tooltip. The open list is as wide as its entries need.
class ChoiceBox : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // As wide as the longest entry needs between the style's frame and its arrow, which a style
    // sheet's padding and arrow width may make wider than QComboBox reckons.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Public, so that a test sees what the closed box draws.
    void initStyleOption(QStyleOptionComboBox* option) const override;

protected:
    bool event(QEvent* event) override;
    // The chosen entry as the closed box names it, before eliding.
    virtual QString closedText() const;

private:
    // The chosen entry as drawn in the closed box: elided where the box is too narrow for it.
    QString shownText() const;
};

} // namespace app
