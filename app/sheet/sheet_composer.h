#pragma once

// What a sheet view shows, before Qt reads it: the sheet its producer made, the steps revealed
// of it, and what fitting the view's width did to it (formulas split, data tables stacked),
// composed into the HTML that is laid out.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

class QTextDocument;

#include "core/palette.h"
#include "core/sheet_images.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_recolour.h"

namespace app {

class SheetComposer {
public:
    // The producer kept, and the sheet it made (its HTML as produced, its figures and formulas).
    const std::function<std::string()>& provider() const { return producer; }
    const std::string& html() const { return madeHtml; }
    const fl::SheetImages& images() const { return madeImages; }
    // Step-by-step display: how many of the sheet's steps there are and how many show.
    bool stepMode() const { return inSteps; }
    int shownSteps() const { return stepsShown; }
    int totalSteps() const { return stepsTotal; }

protected:
    // What the composed HTML is fitted to: the view's width and how its figures are drawn
    // (image_fit.h).
    struct Room {
        int viewportWidth = 0;
        bool figuresFit = false;
        bool figuresWhole = false;
        bool operator==(const Room&) const = default;
    };
    // The steps of a sheet and how many of them show.
    struct Steps {
        int total = 0;
        int shown = 0;
    };

    void setProducer(std::function<std::string()> made) { producer = std::move(made); }
    // Runs the producer kept; one that throws makes an error box with its message.
    SheetContent produce() const { return buildSheetOrError(producer); }
    // The steps of html; in step mode at least those saying what is known and what is sought
    // show, or `revealed` when more, and none otherwise.
    Steps stepsOf(const std::string& html, int revealed) const;
    // Whether content with these steps is the sheet kept, as fitted for a viewport of `width`:
    // what fitting split and stacked would be found again.
    bool keeps(const SheetContent& content, const Steps& steps, int width) const;
    // A new sheet: what fitting did to the one before is forgotten.
    void take(const SheetContent& content);
    void showSteps(const Steps& steps);
    void showSteps(int shown) {
        stepsShown = shown;
        restackDue = false;
    }
    void setInSteps(bool on) {
        inSteps = on;
        restackDue = false;
    }
    // No sheet and no producer.
    void forgetSheet();
    // The sheet's figures and formulas in the current palette; the figures as they were.
    std::vector<std::string> followPalette();
    bool isCard() const;
    // How many formulas the sheet brought; the split pieces' follow them.
    std::size_t ownFormulaCount() const { return ownFormulas; }

    // The HTML laid out: the figures sized to the room and the text size, the cards rewritten,
    // the split formulas and the steps shown, the spoilers resolved, the tables stacked.
    QString compose(const Room& room) const;
    // The same, for a layout of the sheet: tables stacked for other steps than those shown are
    // whole again, and after narrowTables the composition before stacking is used again. Notes
    // which tables of it can be stacked.
    QString composeToLay(const Room& room);
    // Composes ahead what the next composeToLay for the room takes as it is, unless anything it
    // is composed from changes first: a long sheet's composing and its layout in turns apart.
    void composeAhead(const Room& room);
    // What a recolouring in place needs: the colours that change between the sheet as laid out
    // in `laid` (`laidOut` when known, else composed anew in it) and as composed in the current
    // palette, with its style sheet's; nothing when more than colours change.
    struct ColourSwap {
        std::optional<ColourMap> changes;
        QString after; // composed in the current palette
        qsizetype lengthBefore = 0;
    };
    ColourSwap colourSwap(const Room& room, const fl::Palette& laid, const QString& laidOut) const;

    // Fitting the sheet to a view `width` wide (at least 200). Split or stacked for a narrower
    // view, the formulas (their pieces' pictures gone) or the tables whole again; true when any
    // were.
    bool joinFormulasWiderThan(int width);
    bool unstackWiderThan(int width);
    // The formulas still running past the viewport in the laid-out document written as pieces
    // a line may end between; true when one was.
    bool splitFormulasFor(QTextDocument* document, int viewportWidth, int width);
    // Whether splitFormulasFor would write the formula with this index as pieces.
    bool formulaSplits(int index) const;
    // The stackable ones of these tables (ordinals among the sheet's) a step narrower; true
    // when one was.
    bool narrowTables(const std::set<int>& tables, int width);

private:
    QString composeUnstacked(const Room& room) const;
    QString stacked(const QString& unstacked) const;

    std::function<std::string()> producer;
    std::string madeHtml; // the current content as produced; rewriting works on copies
    fl::SheetImages madeImages;
    bool inSteps = false;
    int stepsTotal = 0;
    int stepsShown = 0;
    std::size_t ownFormulas = 0; // how many formulas the content brought
    // Formulas too wide for the width even at their least readable size, by index, written as
    // pieces a line may end between; the pieces' pictures follow the content's own formulas.
    std::map<int, std::string> splitFormulas;
    int splitWidth = 0; // the width the formulas were split for
    // Data tables, by ordinal among the content's tables, shown with their labels above their
    // values for a view as narrow as stackWidth; and those that can be.
    std::map<int, int> stackedTables; // how many times each was made narrower
    int stackWidth = 0;
    int stackedSteps = 0;
    std::vector<int> stackable;
    // The last composition to lay out before its tables were stacked, and what it was composed
    // for; used again once when narrowTables stacked more of it and nothing else changed.
    QString unstackedLaid;
    Room unstackedRoom;
    fl::Palette unstackedPalette;
    double unstackedScale = 0;
    bool restackDue = false;
    // Tables stacked for other steps than those shown are forgotten.
    void followShownSteps();
    // Composes the sheet for the room before stacking, kept as unstackedLaid.
    void keepUnstacked(const Room& room);
};

} // namespace app
