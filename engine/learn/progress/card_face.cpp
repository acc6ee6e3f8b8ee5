/*
 * Turns a card id into the HTML of one flash card, with the answer appended below the question
 * when the back is wanted. cardFace picks one of three builders by the id's prefix; the builder
 * looks the card up in its catalogue and returns an empty string when it finds none. Each builder
 * writes its question first and adds the "fcback" block only for the back, so a back always
 * contains its front. formulaQuestion words the question for a named formula and can also be
 * called from outside.
 */
#include "learn/progress/card_face.h"

#include <vector>

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_names.h"
#include "catalogue/isolate.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "core/typeset.h"
#include "learn/formula_exercise.h"
#include "reference/inst_cards.h"
#include "reference/inst_tables.h"
#include "reference/ordliste.h"
#include "reference/ordliste_figures.h"
#include "reference/symbols.h"

namespace fl {

namespace {

constexpr int kSymbolWidth = 220;

// Replaces the first marker + key + "__" by the symbol's figure when the key names a symbol;
// an unknown key leaves the marker.
void resolveMarker(std::string& html, const std::string& marker,
                   const std::vector<InstSymbol>& symbols) {
    // The marker is sought as plain text, and without it or its closing "__" the question stays as
    // it is.
    const std::size_t at = html.find(marker);
    if (at == std::string::npos)
        return;
    const std::size_t keyAt = at + marker.size();
    const std::size_t end = html.find("__", keyAt);
    if (end == std::string::npos)
        return;
    const std::string key = html.substr(keyAt, end - keyAt);
    for (const InstSymbol& s : symbols)
        if (s.id == key) {
            // The end index is at the closing "__", so the 2 takes those characters along. With
            // "__SYM:ab__" at index 10, the key starts at 16 and ends at 18, and 18 + 2 − 10 = 10
            // characters are replaced.
            html.replace(at, end + 2 - at, symbolSvg(s.svg, kSymbolWidth));
            return;
        }
}

std::string instFace(const std::string& cardId, bool back) {
    // The pointer is used after the loop, so allInstCards must hand out a collection that lives
    // on. The loop has no break: if an id occurred twice, the last card would win.
    const InstCard* card = nullptr;
    for (const InstCard& c : allInstCards())
        if (c.id == cardId)
            card = &c;
    if (!card)
        return {};
    // A copy, so that the figures replace the markers here and not in the catalogue. The answer is
    // not searched for markers.
    std::string q = card->question;
    resolveMarker(q, "__SYM:", circuitSymbols);
    resolveMarker(q, "__PLAN:", planSymbols);
    auto title = instCardDeckTitles.find(card->deck);
    // A deck without a registered title shows its key instead.
    const std::string deckTitle = title == instCardDeckTitles.end() ? card->deck : title->second;
    std::string out = "<div class=\"crumb\">Installation · " + deckTitle + "</div>" + q;
    if (back)
        out += "<div class=\"fcback\">" + card->answer + "</div>";
    return out;
}

std::string glossaryFace(const std::string& cardId, bool back) {
    const OrdlisteEntry* entry = nullptr;
    // The id is the prefix plus the exact term, so rewording a term gives it a new card id, and
    // progress stored under the old id no longer reaches it.
    for (const OrdlisteEntry& e : ordlisteCatalogue())
        if ("gl:" + e.term == cardId)
            entry = &e;
    if (!entry)
        return {};
    const OrdlisteEntry& e = *entry;
    std::string out = "<div class=\"crumb\">Ordliste · " + e.topic;
    if (!e.section.empty())
        out += " · " + e.section;
    out += "</div><p class=\"fcq\">" + e.term + "</p><p class=\"hint0\">Hvad betyder det?";
    // The second question is asked only where the back has a symbol to answer it with.
    if (!e.symbol.empty())
        out += " Hvilket symbol og hvilken enhed?";
    out += "</p>";
    if (!back)
        return out;
    out += "<div class=\"fcback\">";
    // The unit stands inside the symbol's paragraph, so an entry without a symbol shows no unit
    // either.
    if (!e.symbol.empty()) {
        out += "<p><span class=\"glsymb\">" + e.symbol + "</span>";
        if (!e.unit.empty())
            out += " <span class=\"crumb\">[" + e.unit + "]</span>";
        out += "</p>";
    }
    out += "<p>" + e.explanation + "</p>";
    if (!e.formula.empty())
        out += "<div class=\"glf\">" + e.formula + "</div>";
    out += ordlisteFigure(e);
    out += "</div>";
    return out;
}

std::string formulaFace(const std::string& cardId, const std::string& direction, bool back,
                        bool hint) {
    const FormulaEntry* found = findFormula(cardId);
    // The card is built around the first solved form, and front() needs at least one, so an entry
    // without any is treated like an unknown id.
    if (!found || found->solved.empty())
        return {};
    const FormulaEntry& f = *found;
    const auto& [mainSymbol, mainExpr] = f.solved.front();
    // Formula images are registered only where the face shows them.
    const auto eq = [&] {
        return "<div class=\"eq fceq\">" + varSpan(mainSymbol) + " = " + mathImg(parse(mainExpr)) +
               "</div>";
    };

    std::vector<std::string> items;
    // One item per quantity, as symbol = name [unit]; the brackets are dropped for a quantity
    // without a unit.
    for (const FormulaVar& v : f.vars) {
        std::string item = varSpan(v.symbol) + " = " + subscripts(inSentence(v.name));
        if (!v.unit.empty())
            item += " [" + v.unit + "]";
        items.push_back(std::move(item));
    }
    const std::string legend = "<div class=\"crumb fcleg\">" + join(items, " · ") + "</div>";

    // The other ways to write the formula, for the back only. Counting starts at 1 because eq
    // already shows form 0, and a symbol for which the isolation yields no expression is left out.
    const auto forms = [&] {
        if (f.solved.size() < 2)
            return std::string();
        std::vector<std::string> others;
        for (std::size_t i = 1; i < f.solved.size(); ++i) {
            const std::string& symbol = f.solved[i].first;
            const IsolatedForm form = isolateExplained(f, symbol);
            if (form.expr)
                others.push_back(varSpan(symbol) + " = " + mathImg(form.expr));
        }
        return "<div class=\"mfforms\">" + join(others, " &nbsp;·&nbsp; ") + "</div>";
    };

    // standardFormulaPage is a marker value and not a page to refer to, so it must be caught
    // before pageRef.
    const std::string source = f.bookPage == standardFormulaPage
                                   ? "standardformel"
                                   : pageRef(f.bookPage, "formelsamlingen");
    const std::string crumb = "<div class=\"crumb\">" +
                              (f.category.empty() ? f.group : f.category) + " · " + source +
                              "</div>";
    // The last </div> closes the "fcback" block that the callers below open. This string must
    // therefore come last on a back and must not be used on a front.
    const std::string open =
        "<p><a class=\"chip big\" href=\"go:" + f.id + "\">Åbn formlen</a></p></div>";

    // The hint is ignored in this direction: the quantities are part of what is asked, so the
    // legend appears only on the back.
    if (direction == "fn") {
        std::string out =
            crumb + eq() +
            "<p class=\"hint0\">Hvad hedder formlen, og hvad betyder bogstaverne?</p>";
        if (back)
            out += "<div class=\"fcback\"><p class=\"fcq\">" + subscripts(f.title) + "</p>" +
                   legend + open;
        return out;
    }
    // The chip disappears once the hint or the back is shown, as it would have nothing more to
    // reveal.
    const std::string chip =
        !back && !hint ? " <a class=\"chip\" href=\"fc:hint\">Hint: vis størrelserne</a>" : "";
    // The back carries its own legend, so the hint's legend is dropped there to avoid showing it
    // twice.
    const std::string extra = hint && !back ? legend : "";
    std::string out = crumb + "<p class=\"fcq\">" + formulaQuestion(f) +
                      "</p><p class=\"hint0\">Hvad er formlen?" + chip + "</p>" + extra;
    if (back)
        out += "<div class=\"fcback\">" + eq() + forms() + legend + open;
    return out;
}

} // namespace

std::string cardFace(const std::string& cardId, const std::string& direction, bool back,
                     bool hint) {
    // Ids without one of these two prefixes are taken as formula ids.
    if (startsWith(cardId, "in:"))
        return instFace(cardId, back);
    if (startsWith(cardId, "gl:"))
        return glossaryFace(cardId, back);
    return formulaFace(cardId, direction, back, hint);
}

std::string formulaQuestion(const FormulaEntry& f) {
    const std::string t = stripFormulaBrackets(f.title);
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos)
        return subscripts(t);
    // "Stjerne: U_F = U_N / √3" names its topic before the colon; the question asks for the
    // quantity after it, with the topic in front.
    const std::string head = t.substr(0, eq);
    // Only the text before the first "=" is searched, so a colon on the right-hand side has no
    // effect; with several colons the last one splits. In "Stjerne: U_F = U_N / √3" the colon is
    // at index 7, which gives "Stjerne" and "U_F" after trimming.
    const std::size_t colon = head.rfind(':');
    if (colon == std::string::npos)
        return "Hvad er " + subscripts(trim(head)) + " lig med?";
    return subscripts(trim(head.substr(0, colon))) + ": Hvad er " +
           subscripts(trim(head.substr(colon + 1))) + " lig med?";
}

} // namespace fl
