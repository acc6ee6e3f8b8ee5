#pragma once

#include <string>

#include "learn/progress/card_progress.h"
#include "widgets/page.h"

class QComboBox;
class QLayout;

namespace app {

class Card;
class PageHost;
class SheetView;

// The page "formelkort": flash cards of formulas, glossary terms and installation facts in five
// Leitner boxes, turned and graded by button, click or key.
class FormelkortPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit FormelkortPage(PageHost* window);

    // Shows the box counts of the chosen deck; returns how many of its cards are ready now.
    int boxes();
    // Rebuilds the face and the buttons from the state.
    void draw();
    // Writes "fc_opt" whole.
    void saveOptions();
    // Moves the current card to the end of the pass.
    void skipCard();

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double nextDue = 0; // ms of the earliest due time of a deck card not due now; 0: none
    bool cardShowing() const;
    bool passFinished() const;
    void turn();
    void grade(int grade);
    void start(bool all);
    void resetDeck();
    void handleLink(const QString& href);
    // Whether a key press may be taken as a card key: nothing else is asking for keys.
    bool keysAreOurs(QObject* watched) const;

    PageHost* mainWindow;
    std::string deck = "alle";
    std::string mode = "nf";
    QComboBox* deckBox = nullptr;
    QComboBox* dirBox = nullptr;
    SheetView* boxView = nullptr;
    Card* faceCard = nullptr;
    SheetView* faceView = nullptr;
    QWidget* buttonBar = nullptr;
    QLayout* buttonRow = nullptr; // the card's buttons, wrapping where narrow
    fl::CardSession pass;
};

} // namespace app
