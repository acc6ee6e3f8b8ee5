/*
 * Builds the list of installation flash cards by turning the rows of the constant tables into
 * cards and joining them with the written groups. instCards fixes the order of the list: a table
 * loop or an append call puts its cards after those already there, so cards of one deck need not
 * stand together. allInstCards keeps the one list that the rest of the program reads.
 */
#include "reference/inst_cards.h"

#include "reference/inst_cards_fixed.h"
#include "reference/inst_tables.h"
#include "reference/network_figures.h"
#include "reference/symbols.h"

namespace fl {

namespace {

// Takes the group by value and moves its cards out, so a temporary passed in is not copied. The
// order within the group is kept.
void append(std::vector<InstCard>& to, std::vector<InstCard> cards) {
    for (auto& c : cards)
        to.push_back(std::move(c));
}

// A row without an example, such as digit 0, gets no line break and no empty span.
std::string ipAnswer(const IpDigit& d) {
    std::string example;
    if (!d.example.empty())
        example = "<br><span class=\"crumb\">" + d.example + "</span>";
    return "<p><b>" + d.protection + "</b>" + example + "</p>";
}

} // namespace

std::vector<InstCard> instCards() {
    std::vector<InstCard> cards;

    for (const auto& c : conductorColours) {
        // colourSwatch draws "pen" and "gy" alike, so the PEN card adds a short light-blue swatch
        // for the marking that its text describes.
        const std::string swatch = c.colourKey == "pen"
                                       ? colourSwatch("gy", 70) + " " + colourSwatch("blå", 24)
                                       : colourSwatch(c.colourKey, 70);
        // The id is built from the code, giving "in:farve:L1"; a written card in the same deck
        // must not use a conductor code as its key.
        cards.push_back({"in:farve:" + c.code, "farve",
                         "<p class=\"fcq\">Hvilken farve har " + c.code +
                             "?</p><p class=\"hint0\">" + c.name + "</p>",
                         "<p>" + swatch + "</p><p><b>" + c.colourText + "</b></p>"});
    }

    // Pins count from 1 and elements from 0: i = 0 gives pin 1, hvid-orange and the id
    // "in:farve:rj45:1".
    for (size_t i = 0; i < rj45T568B.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string& k = rj45T568B[i];
        cards.push_back(
            {"in:farve:rj45:" + n, "farve",
             "<p class=\"fcq\">RJ45-stik (T-568B): hvilken farve sidder på ben " + n +
                 "?</p><p class=\"hint0\">Kontakterne opad, låsetappen nedad – ben 1 er "
                 "til venstre.</p>",
             "<p>" + wireSwatch(k, 70) + "</p><p><b>" + wireColourName(k) + "</b></p>"});
    }
    append(cards, networkCards());

    // The figure is put in by the card face when the card is shown: a figure registered here
    // would belong to whatever sheet was being built when the list was made.
    for (const auto& s : planSymbols)
        cards.push_back({"in:plan:" + s.id, "plan",
                         "<p class=\"center\">__PLAN:" + s.id +
                             "__</p><p class=\"fcq\">Hvad betyder symbolet på plantegningen?</p>",
                         "<p><b>" + s.name + "</b></p><p>" + s.explanation + "</p>"});

    append(cards, fuseCards());
    append(cards, measuringCards());
    append(cards, verificationCards());
    append(cards, conductorCards());

    // The prefixes "1-" and "2-" keep equal digits apart: a first 4 is "in:ip:1-4", a second 4 is
    // "in:ip:2-4".
    for (const auto& d : ipFirstDigits)
        cards.push_back({"in:ip:1-" + d.digit, "ip",
                         "<p class=\"fcq\">IP<u>" + d.digit +
                             "</u>X</p><p class=\"hint0\">Hvad betyder det <b>første</b> ciffer " +
                             d.digit + "?</p>",
                         ipAnswer(d)});
    for (const auto& d : ipSecondDigits)
        cards.push_back({"in:ip:2-" + d.digit, "ip",
                         "<p class=\"fcq\">IPX<u>" + d.digit +
                             "</u></p><p class=\"hint0\">Hvad betyder det <b>andet</b> ciffer " +
                             d.digit + "?</p>",
                         ipAnswer(d)});
    append(cards, ipCards());

    for (const auto& s : circuitSymbols)
        cards.push_back(
            {"in:sym:" + s.id, "sym",
             "<p class=\"center\">__SYM:" + s.id + "__</p><p class=\"hint0\">Hvad er symbolet?</p>",
             "<p class=\"fcq\">" + s.name + "</p><p class=\"crumb\">" + s.explanation + "</p>"});
    return cards;
}

const std::vector<InstCard>& allInstCards() {
    // Built on the first call, not at start-up, because the tables are globals of another source
    // file and might still be empty while globals are being initialised.
    static const std::vector<InstCard> cards = instCards();
    return cards;
}

} // namespace fl
