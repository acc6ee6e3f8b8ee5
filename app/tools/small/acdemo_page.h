#pragma once

#include <vector>

#include <QString>

#include "tools/ac_demo.h"
#include "widgets/page.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;

namespace app {

class PageHost;
class SheetView;

// The page "acdemo": an R-L-C circuit on alternating voltage that follows five sliders and the
// coupling at once; the state is stored under "acdemo" at every update.
class AcDemoPage : public Page {
    Q_OBJECT

public:
    explicit AcDemoPage(PageHost* window);

    // Reads the sliders and the coupling, stores them and rebuilds both sheets.
    void upd();

    void onSettingsChanged() override;
    void onThemeChanged() override;

    const fl::AcDemoState& demoState() const { return state; }
    QComboBox* couplingChoice() const { return coupling; }
    // The slider of "U", "f", "R", "L" or "C", or null.
    QSlider* slider(const QString& symbol) const;
    QLabel* valueLabel(const QString& symbol) const;
    SheetView* explanation() const { return textView; }
    SheetView* phasors() const { return phasorView; }

private:
    struct SliderRow {
        QString symbol;
        double* value;
        QLabel* label;
        QSlider* slider;
    };

    void addSlider(const QString& symbol, double* value, int minimum, int maximum, int step,
                   const QString& unit);
    void drawPhasor();

    PageHost* window;
    fl::AcDemoState state;
    QComboBox* coupling = nullptr;
    QGridLayout* grid = nullptr;
    std::vector<SliderRow> rows;
    SheetView* textView = nullptr;
    SheetView* phasorView = nullptr;
};

Page* makeAcDemoPage(PageHost* window);

} // namespace app
