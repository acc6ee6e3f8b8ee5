#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/tool_page.h"

class QComboBox;
class QVBoxLayout;

namespace app {

class ValueField;

// The motor nameplate calculator. Its input fields live in a panel of their own, built from
// the motor form for the chosen phase count, remembered field by field, with a live figure.
class MotorPage : public ToolPage {
    Q_OBJECT

public:
    explicit MotorPage(PageHost* mainWindow);

    fl::ToolOut calculate() override;
    void onCleared() override;
    void fillExample() override;

protected:
    void live() override;

private:
    bool threePhase() const;
    // Three-phase and "yd"; a single-phase motor never starts star-delta.
    bool starDelta() const;
    std::map<std::string, std::string> texts() const;
    // Every panel field gets the map's text for its key, or an empty text.
    void setTexts(const std::map<std::string, std::string>& values);
    void buildPanel();
    // A voltage still at 400 or 230 follows the phase count; any other stays.
    void applyPhaseRule();

    QComboBox* phaseBox;
    QComboBox* startBox;
    SheetView* figureView;
    QWidget* panel;
    QVBoxLayout* panelLayout;
    std::vector<ValueField*> inputFields;
};

// Factory entry of the page id "motor".
Page* makeMotorPage(PageHost* mainWindow);

} // namespace app
