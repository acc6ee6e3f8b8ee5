/*
 * Builds the home page's two sheets as HTML strings and runs its search. homeTilesHtml() joins
 * headed sections of tile tables and link chips, which leave out locked ids, and ends with a hint
 * when the teacher has locked something. homeSearch() collects hits from pages, formulas, glossary
 * and tests into two lists, strong name matches and the rest, and joins them in that order.
 * homeHitsHtml() then turns the hits into chips whose links carry a prefix for the kind of target.
 * Nothing is kept between calls, so a changed policy or palette shows as soon as the sheet is
 * built again.
 */
#include "pages/home_sheet.h"

#include <utility>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "catalogue/search_query.h"
#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "core/store.h"
#include "pages/chip_text.h"
#include "pages/page_catalogue.h"
#include "reference/inst_tests.h"
#include "reference/ordliste.h"
#include "server/server_client.h"
#include "theme/theme.h"

namespace app {

namespace {

constexpr std::size_t maxHits = 18;

// Any group other than the two named ones is shown as Matematik.
std::string groupLabel(const std::string& group) {
    return group == "El-lære" || group == "Trefaset" ? group : "Matematik";
}

// An id the search index doesn't know is shown as its own title.
std::string pageTitle(const std::string& id) {
    const fl::SearchEntry* entry = fl::findSearchEntry(id);
    return fl::subscripts(entry ? entry->title : id);
}

// Formulas are looked up before pages, so an id known as both becomes a formula tile. Formula
// tiles keep the 34 px icon even when large ones are asked for.
std::string tileCell(const std::string& id, bool large) {
    const fl::Palette& palette = fl::palette();
    std::string icon;
    std::string sizePart;
    std::string title;
    std::string crumb;
    if (const fl::FormulaEntry* formula = fl::findFormula(id)) {
        icon = pageIconSvg("formel", 34);
        // Begins with the quote that closes the src attribute, so it must follow the figure's
        // address directly in the HTML below.
        sizePart = R"(" width="34" height="34">)";
        title = fl::subscripts(formula->title);
        crumb = groupLabel(formula->group);
        const std::string& page = formula->bookPage;
        // A page reference starting with a digit, such as "12", becomes " · s. 12"; anything else
        // is worded by pageRef. The test for empty also guards front().
        if (!page.empty())
            crumb += page.front() >= '0' && page.front() <= '9'
                         ? " · s. " + fl::subscripts(page)
                         : " · " + fl::pageRef(page, "formelsamlingen");
        if (!formula->category.empty())
            crumb += " · " + formula->category;
    } else {
        const std::string size = large ? "44" : "34";
        icon = pageIconSvg(id, large ? 44 : 34);
        sizePart = R"(" width=")" + size + R"(" height=")" + size + R"(">)";
        title = pageTitle(id);
        const auto& descriptions = pageDescriptions();
        // A page without a description gets an empty line of small text.
        if (auto it = descriptions.find(id); it != descriptions.end())
            crumb = it->second;
    }
    // The icon is registered as a figure while the string is put together, and the result goes in
    // as the image's source. The width of 33% fits the three cells homeTileTable() puts in a row.
    return R"(<td class="tile" width="33%" bgcolor=")" + palette.panel +
           R"(" style="border:1px solid )" + palette.line + R"("><a href="go:)" + id +
           R"("><img src=")" + fl::addSheetFigure(icon) + sizePart +
           R"(<br><b class="tiletitle" style="color:)" + palette.text + R"(">)" + title +
           R"(</b><br><span class="crumb">)" + crumb + "</span></a></td>";
}

// Gives an empty paragraph, not an empty string, when every id is locked.
std::string chipRow(const std::vector<std::string>& ids) {
    std::string html = R"(<p class="chips">)";
    for (const std::string& id : ids)
        if (fl::pageUnlocked(id))
            html += R"(<a class="hchip" href="go:)" + id + R"(">&nbsp;)" + chipText(pageTitle(id)) +
                    "&nbsp;</a>&nbsp; ";
    return html + "</p>";
}

std::string section(const std::string& heading) {
    return R"(<h3 class="sh">)" + heading + "</h3>";
}

// Up to three open pages or formulas from "recent", newest first.
std::vector<std::string> recentIds() {
    std::vector<std::string> ids;
    // A missing list comes back as the default value, which is no array, so a first start gives no
    // recent tiles.
    const fl::JsonValue recent = fl::storeGet("recent", fl::JsonValue());
    if (recent.kind != fl::JsonValue::Array)
        return ids;
    for (const fl::JsonValue& item : recent.arrayValue) {
        const std::string& id = item.str();
        // Ids are checked against the index and the catalogue, so a stored id that no longer
        // exists gives no dead tile. Skipped ids don't count towards the three: later ones move
        // up.
        if (ids.size() < 3 && id != "laast" && (fl::findSearchEntry(id) || fl::findFormula(id)) &&
            fl::pageUnlocked(id))
            ids.push_back(id);
    }
    return ids;
}

// One open formula per topic, El-lære first, then Trefaset, then Matematik.
std::string topicChips() {
    // Holds pointers into the catalogue that are used after the loops, so the catalogue must be a
    // lasting object and not a temporary.
    std::vector<const fl::FormulaEntry*> taken;
    // Looks across groups: a topic name found in two of them gets one chip, from the group that
    // comes first.
    const auto seen = [&taken](const std::string& category) {
        for (const fl::FormulaEntry* entry : taken)
            if (entry->category == category)
                return true;
        return false;
    };
    // The outer loop sets the order of the groups; within a group the catalogue's order decides.
    // The first open formula of a topic is the one its chip opens, so a locked first formula
    // passes the link on to the next.
    for (const char* group : {"El-lære", "Trefaset", "Matematik"})
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            if (entry.group == group && !entry.category.empty() && fl::pageUnlocked(entry.id) &&
                !seen(entry.category))
                taken.push_back(&entry);

    std::string html = section("Formler") + R"(<p class="chips">)";
    for (const fl::FormulaEntry* entry : taken) {
        const std::string tag = entry->group == "El-lære"    ? "El"
                                : entry->group == "Trefaset" ? "3-faset"
                                                             : "Mat";
        // The tag goes through chipText with the topic, as "3-faset" has a hyphen of its own to
        // protect.
        html += R"(<a class="hchip" href="go:)" + entry->id + R"(">&nbsp;)" +
                chipText(R"(<span class="crumb">)" + tag + "</span> " + entry->category) +
                "&nbsp;</a>&nbsp; ";
    }
    return html + "</p>";
}

std::string teacherHint() {
    const fl::Settings& settings = fl::settings();
    // Nothing locked, nothing to explain: the sheet then ends without a hint.
    if (settings.lockedFeatures.empty())
        return {};
    std::string profile;
    const std::string label = fl::profileLabel(settings.profile);
    // The profile "egen" is left unnamed, as is one without a label.
    if (!label.empty() && settings.profile != "egen")
        profile = " (profil: " + label + ")";
    // The way back depends on the setup: with a class server the student can fetch new settings,
    // without one only removing the locks on a locked page helps.
    const std::string comesBack =
        ServerClient::serverSetUp()
            ? "De kommer tilbage, når læreren slår dem til, og du trykker »Opdatér« øverst til "
              "højre."
            : "Der er ikke sat nogen klasseserver op, så læreren kan ikke slå dem til igen "
              "herfra; på en låst side kan du selv fjerne låsene.";
    return R"(<p class="hint">Din lærer har slået nogle funktioner fra)" + profile + ". " +
           comesBack + "</p>";
}

} // namespace

std::string homeTileTable(const std::vector<std::string>& ids, bool large) {
    // Locked ids are dropped before the rows are laid out, so they leave no gaps.
    std::vector<std::string> open;
    for (const std::string& id : ids)
        if (fl::pageUnlocked(id))
            open.push_back(id);
    if (open.empty())
        return {};
    std::string html = R"(<table width="100%" cellspacing="6" cellpadding="10">)";
    // The index among open tiles starts and ends the rows. With 5 tiles, rows start at 0 and 3,
    // and index 2 ends the first.
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (i % 3 == 0)
            html += "<tr>";
        html += tileCell(open[i], large);
        if (i % 3 == 2)
            html += "</tr>";
    }
    // Fills up the last row: 5 tiles leave 2 in it and get one empty cell, 4 leave 1 and get two.
    // A full row was already closed in the loop.
    if (open.size() % 3 != 0) {
        for (std::size_t i = open.size() % 3; i < 3; ++i)
            html += "<td></td>";
        html += "</tr>";
    }
    return html + "</table>";
}

std::string homeTilesHtml() {
    std::string html;
    if (const std::vector<std::string> recent = recentIds(); !recent.empty())
        html += section("Senest brugt") + homeTileTable(recent, false);
    // A fixed choice of pages, not a count of use.
    html += section("Mest brugt") +
            homeTileTable(
                {"udregnere", "kreds", "kredsac", "kredsguide", "kredsguideac", "ovelser"}, true);
    html += section("Øv og lær") +
            homeTileTable({"tekstopgaver", "statistik", "opgaveark", "formelkort"}, false);
    html += section("Flere værktøjer") + homeTileTable({"trafo", "trefase", "motor", "komp",
                                                        "kabel", "acdemo", "ac", "res", "energi"},
                                                       false);
    // The table is built before its heading, so the whole section disappears when all four pages
    // are locked.
    if (const std::string dim = homeTileTable({"sf1", "sf3", "ikmax", "ikmin"}, false);
        !dim.empty())
        html += section("Dimensionering") + dim;
    html += section("Småværktøjer og hjælp") +
            chipRow({"finder", "install", "insttest", "calc", "enheder", "farve", "ordliste",
                     "minform", "minedata", "tri", "vec"});
    // The topic chips need this page open as well as each formula itself.
    if (fl::pageUnlocked("udregnere"))
        html += topicChips();
    return html + teacherHint();
}

std::vector<HomeHit> homeSearch(const QString& query) {
    const std::string typed = toStd(query);
    const fl::SearchQuery needle = fl::searchQuery(typed);
    // A query without anything to search for gives no hits, rather than all of them.
    if (needle.empty())
        return {};
    // What names the query whole, or holds all its words in its name, comes first, whatever its
    // kind, as in every search; then the pages, formulas, glossary entries and tests, each kind
    // in rank order.
    std::vector<HomeHit> named;
    std::vector<HomeHit> rest;
    // Appends to one of the two lists, so each keeps the order of the calls: pages, formulas,
    // glossary, tests. A hit is strong when its name holds all the words, or when the name matched
    // and the fit is a whole one.
    const auto add = [&](const fl::SearchRank& rank, HomeHit hit) {
        const bool whole = rank.allInName || (rank.named && rank.fit == fl::WordFit::Whole);
        (whole ? named : rest).push_back(std::move(hit));
    };
    // The search functions take the typed text and return entries without their rank, so the rank
    // is worked out again to choose the list.
    for (const fl::SearchEntry* entry : fl::searchPages(typed))
        add(fl::pageRank(*entry, needle), {entry->pageId, fl::subscripts(entry->title)});
    for (const fl::FormulaEntry* entry : fl::searchFormulas(typed))
        add(fl::formulaRank(*entry, needle),
            {entry->id, fl::subscripts(entry->title) + R"( <span class="crumb">)" +
                            (entry->category.empty() ? entry->group : entry->category) +
                            "</span>"});
    // The glossary's page must be open and the entry itself allowed. Terms are first collected
    // with their ranks because, unlike pages and formulas, they are not searched and sorted by a
    // single call.
    if (fl::pageUnlocked("ordliste")) {
        std::vector<std::pair<fl::SearchRank, const fl::OrdlisteEntry*>> terms;
        for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue())
            if (entry.allowed())
                if (const fl::SearchRank rank = fl::ordlisteTermRank(entry, needle); rank.hit())
                    terms.emplace_back(rank, &entry);
        for (const fl::OrdlisteEntry* entry : fl::inRankOrder(terms))
            add(fl::ordlisteTermRank(*entry, needle),
                {"gl:" + entry->term,
                 entry->term + R"( <span class="crumb">Ordliste · )" + entry->topic + "</span>"});
    }
    if (fl::pageUnlocked("insttest")) {
        std::vector<std::pair<fl::SearchRank, const fl::InstTest*>> tests;
        for (const fl::InstTest& test : fl::instTests())
            if (const fl::SearchRank rank = fl::instTestRank(test, needle); rank.hit())
                tests.emplace_back(rank, &test);
        for (const fl::InstTest* test : fl::inRankOrder(tests))
            add(fl::instTestRank(*test, needle),
                {"it:" + test->id,
                 test->title + R"( <span class="crumb">Test af installation</span>)"});
    }
    std::vector<HomeHit> hits = std::move(named);
    for (HomeHit& hit : rest)
        hits.push_back(std::move(hit));
    // Cut only after the lists are joined, so strong matches are kept first: 5 of them and 20
    // others leave the 5 and the first 13 others.
    if (hits.size() > maxHits)
        hits.resize(maxHits);
    return hits;
}

// HomePage::openFirstHit() tests for the same two prefixes. A new kind of link has to be added in
// both places, or Enter and a click will treat it differently.
std::string homeHitLink(const HomeHit& hit) {
    return hit.id.starts_with("gl:") || hit.id.starts_with("it:") ? hit.id : "go:" + hit.id;
}

std::string homeHitsHtml(const std::vector<HomeHit>& hits) {
    if (hits.empty())
        return R"(<p class="hint">Ingen resultater.</p>)";
    std::string html = R"(<p class="chips">)";
    // Labels are HTML already and go in unescaped. Only the label passes through chipText; the
    // link keeps its plain hyphens, which ids need to match.
    for (const HomeHit& hit : hits)
        html += R"(<a class="hchip" href=")" + homeHitLink(hit) + R"(">)" + chipText(hit.label) +
                "</a> &nbsp; ";
    return html + "</p>";
}

} // namespace app
