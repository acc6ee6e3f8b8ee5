#include "catalogue/search_query.h"

#include <algorithm>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "core/quantity.h"
#include "core/search_text.h"
#include "core/text_util.h"

namespace fl {

namespace {

// Names students use for one thing: typing any of them looks for all of them.
const std::vector<std::vector<std::string>>& nameGroups() {
    static const std::vector<std::vector<std::string>> groups = [] {
        const std::vector<std::vector<const char*>> names = {
            {"fejlstrømsafbryder", "HPFI", "HFI", "PFI", "RCD", "jordfejlsafbryder",
             "fejlstrømsrelæ", "HPFI-afbryder", "HPFI-relæ", "HFI-relæ"},
            {"jordfejl", "fejlstrøm", "jordfejlsstrøm", "fejl til jord"},
            {"sløjfeimpedans", "jordsløjfeimpedans", "fejlsløjfeimpedans", "jordsløjfe", "Z_s"},
            {"jordelektrode", "jordspyd", "jordstang"},
            {"cos φ", "cosphi", "effektfaktor"},
            {"IP-kode", "kapslingsklasse", "tæthedsklasse"},
        };
        std::vector<std::vector<std::string>> forms;
        for (const auto& group : names) {
            forms.emplace_back();
            for (const char* name : group)
                forms.back().push_back(searchForm(name));
        }
        return forms;
    }();
    return groups;
}

// A quantity's bare name and the symbol it means without a word that qualifies it: a student
// who types "effekt" means the active power, as the formula sheets write P.
const std::pair<const char*, const char*> kBareNames[] = {
    {"effekt", "P"},
};

// "IP44", "IPX4", "IP2X", "IP65K": a protection code, which the installation page reads.
bool isProtectionCode(const std::string& form) {
    if (form.size() < 4 || form.compare(0, 2, "ip") != 0)
        return false;
    const auto digitOrX = [](char c) { return (c >= '0' && c <= '9') || c == 'x'; };
    if (!digitOrX(form[2]) || !digitOrX(form[3]))
        return false;
    return std::all_of(form.begin() + 4, form.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The text up to its n-th character (UTF-8, counted by the bytes that start a character).
std::string_view firstCharacters(std::string_view text, std::size_t n) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n-- == 0)
            return text.substr(0, i);
    return text;
}

void addNeedle(std::vector<std::string>& needles, const std::string& form) {
    if (std::find(needles.begin(), needles.end(), form) == needles.end())
        needles.push_back(form);
}

// The text in search form and the other names it is one of.
std::vector<std::string> namesOf(const std::string& form) {
    std::vector<std::string> names;
    addNeedle(names, form);
    for (const auto& group : nameGroups())
        if (std::any_of(group.begin(), group.end(),
                        [&](const std::string& name) { return searchFormEquals(name, form); }))
            for (const std::string& name : group)
                addNeedle(names, name);
    if (isProtectionCode(form))
        addNeedle(names, searchForm("IP-kode"));
    return names;
}

std::vector<std::u32string> codesOf(const std::vector<std::string>& forms) {
    std::vector<std::u32string> codes;
    codes.reserve(forms.size());
    for (const std::string& form : forms)
        codes.push_back(searchCodes(form));
    return codes;
}

// The fields of a row are kept apart by a mark no query holds, so that words typed together
// are not found across two fields ("effekt" ending the search words and "Trefaset" beginning
// the topic do not make "effekt trefase").
constexpr const char* kFieldBreak = " | ";

std::string pageText(const SearchEntry& page) {
    return page.title + kFieldBreak + page.keywords;
}

std::string pageName(const SearchEntry& page) {
    return page.title;
}

std::string formulaSymbols(const FormulaEntry& formula) {
    std::string text;
    for (const FormulaVar& var : formula.vars) {
        const std::string html = symHtml(var.symbol);
        text += " " + var.symbol + " " + html + indexAbbreviations(html);
    }
    return text;
}

std::string formulaText(const FormulaEntry& formula) {
    return formula.title + kFieldBreak + formula.keywords + kFieldBreak + formula.category +
           kFieldBreak + formulaSymbols(formula);
}

std::string formulaName(const FormulaEntry& formula) {
    return formula.title + formulaSymbols(formula);
}

} // namespace

std::string indexAbbreviations(std::string_view html) {
    std::string words;
    constexpr std::string_view open = "<sub>";
    for (std::size_t at = html.find(open); at != std::string_view::npos;
         at = html.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        const std::size_t end = html.find("</sub>", start);
        if (end == std::string_view::npos)
            break;
        const std::string_view index = html.substr(start, end - start);
        if (index.size() >= 2 &&
            std::all_of(index.begin(), index.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            words += " " + std::string(index);
    }
    return words;
}

bool SearchQuery::matches(std::string_view text) const {
    return !needles.empty() && matchesCodes(searchCodes(text));
}

bool SearchQuery::matchesTogether(const std::u32string& text) const {
    return searchCodesContainAny(text, codes);
}

bool SearchQuery::matchesCodes(const std::u32string& text) const {
    if (matchesTogether(text))
        return true;
    return !words.empty() && std::all_of(words.begin(), words.end(), [&](const auto& word) {
        return searchCodesContainAny(text, word);
    });
}

SearchQuery searchQuery(std::string_view typed) {
    SearchQuery query;
    // Each keystroke matches every row of the tables; a pasted page of text would make that run
    // for minutes, and no name in them is longer than this.
    constexpr std::size_t longest = 120;
    const std::string form(
        firstCharacters(searchForm(firstCharacters(typed, 4 * longest)), longest));
    if (form.empty())
        return query;
    query.needles = namesOf(form);
    query.codes = codesOf(query.needles);
    for (const std::string& word : split(form, ' '))
        for (const auto& [name, symbol] : kBareNames)
            if (searchFormEquals(name, word))
                query.meantSymbols.push_back(symbol);
    // The search form has single blanks between words and none at its ends.
    if (form.find(' ') != std::string::npos) {
        std::vector<std::string> seen;
        for (const std::string& word : split(form, ' '))
            if (std::find(seen.begin(), seen.end(), word) == seen.end()) {
                seen.push_back(word);
                query.words.push_back(codesOf(namesOf(word)));
            }
    }
    return query;
}

SearchRank searchRank(const SearchQuery& query, const std::u32string& name,
                      const std::u32string& whole) {
    SearchRank rank;
    if (query.empty() || !query.matchesCodes(whole))
        return rank;
    rank.allInName = !query.words.empty() && query.matchesCodes(name);
    if (query.matchesTogether(whole)) {
        rank.fit = searchCodesFit(whole, query.codes);
        rank.named = searchCodesFit(name, query.codes) == rank.fit;
        return rank;
    }
    // The words apart: as close as the word that fits least.
    rank.together = false;
    rank.fit = WordFit::Whole;
    WordFit inName = WordFit::Whole;
    for (const std::vector<std::u32string>& word : query.words) {
        rank.fit = std::min(rank.fit, searchCodesFit(whole, word));
        inName = std::min(inName, searchCodesFit(name, word));
    }
    rank.named = inName == rank.fit;
    return rank;
}

SearchRank pageRank(const SearchEntry& page, const SearchQuery& query) {
    if (query.empty())
        return {};
    std::u32string name, whole;
    return searchRank(query, rowSearchCodes<pageName>(searchIndex(), page, name),
                      rowSearchCodes<pageText>(searchIndex(), page, whole));
}

SearchRank formulaRank(const FormulaEntry& formula, const SearchQuery& query) {
    if (query.empty())
        return {};
    std::u32string name, whole;
    SearchRank rank =
        searchRank(query, rowSearchCodes<formulaName>(formulaCatalogue(), formula, name),
                   rowSearchCodes<formulaText>(formulaCatalogue(), formula, whole));
    // The first quantity of a formula is the one it gives.
    rank.meant = rank.hit() && !formula.vars.empty() &&
                 std::find(query.meantSymbols.begin(), query.meantSymbols.end(),
                           formula.vars.front().symbol) != query.meantSymbols.end();
    return rank;
}

bool pageMatches(const SearchEntry& page, const SearchQuery& query) {
    if (query.empty())
        return false;
    const std::u32string* codes = tableSearchCodes<pageText>(searchIndex(), page);
    return codes ? query.matchesCodes(*codes) : query.matches(pageText(page));
}

bool formulaMatches(const FormulaEntry& formula, const SearchQuery& query) {
    if (query.empty())
        return false;
    const std::u32string* codes = tableSearchCodes<formulaText>(formulaCatalogue(), formula);
    return codes ? query.matchesCodes(*codes) : query.matches(formulaText(formula));
}

std::vector<const FormulaEntry*> searchFormulas(std::string_view typed) {
    const SearchQuery query = searchQuery(typed);
    std::vector<std::pair<SearchRank, const FormulaEntry*>> hits;
    if (query.empty())
        return {};
    for (const FormulaEntry& formula : formulaCatalogue())
        if (pageUnlocked(formula.id))
            if (const SearchRank rank = formulaRank(formula, query); rank.hit())
                hits.emplace_back(rank, &formula);
    return inRankOrder(std::move(hits));
}

} // namespace fl
