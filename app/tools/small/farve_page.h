#pragma once

#include <string>
#include <vector>

#include <QString>

#include "widgets/page.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace fl {
struct BandColour;
}

namespace app {

class PageHost;
class SheetView;
class ValueField;

// The page "farve": the resistor colour code both ways. Rings chosen from swatch rows give the
// value (stored under "farve"); a typed value gives the rings and the nearest E12 value.
class FarvePage : public Page {
    Q_OBJECT

public:
    explicit FarvePage(PageHost* window);

    // Rebuilds the swatch rows and the value sheet from the rings, and stores them.
    void drawPick();
    // Shows the rings of the typed value.
    void rev();

    void onSettingsChanged() override;
    void onThemeChanged() override;

    QComboBox* ringCountChoice() const { return ringChoice; }
    QComboBox* toleranceChoice() const { return tolChoice; }
    ValueField* valueField() const { return field; }
    SheetView* valueSheet() const { return valueView; }
    SheetView* reverseSheet() const { return reverseView; }
    QWidget* chooser() const { return chooserArea; }

private:
    // One row of swatches; index is the ring's place in the bands (unused for tolerance).
    void bandRow(const QString& label, const std::vector<fl::BandColour>& table, bool tolerance,
                 int index, int current);
    void restore();

    PageHost* window;
    int ringCount = 4;
    int toleranceRing = 6;
    std::vector<int> bands;
    QComboBox* ringChoice = nullptr;
    QWidget* chooserArea = nullptr;
    QVBoxLayout* chooserLayout = nullptr;
    SheetView* valueView = nullptr;
    ValueField* field = nullptr;
    QComboBox* tolChoice = nullptr;
    SheetView* reverseView = nullptr;
};

Page* makeFarvePage(PageHost* window);

// Room around a colour swatch for its focus ring, in px.
inline constexpr int kSwatchFocusRoom = 3;
// A button of one band colour (style class "sw"); the chosen one shows a tick and a ring.
QPushButton* makeColourSwatch(const fl::BandColour& colour, bool chosen, QWidget* parent);
// Its own style sheet, in the current theme's colours.
std::string colourSwatchStyle(const fl::BandColour& colour, bool chosen);

} // namespace app
