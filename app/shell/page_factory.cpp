/*
 * Turns an id into a newly made page. A request first goes to the formula catalogue, and a hit
 * there becomes a formula page; otherwise the id is looked up in one fixed table that maps page
 * ids to functions building the page for a given window. The id listing reads the same table, so a
 * new table entry becomes both buildable and listed without a second edit. Formula ids are not
 * part of that listing.
 */
#include "shell/page_factory.h"

#include <functional>
#include <map>

#include "catalogue/formula_catalogue.h"

#include "circuit/kreds_page.h"
#include "learn/eksamen_page.h"
#include "learn/formelkort_page.h"
#include "learn/opgaveark_page.h"
#include "learn/opgaver_page.h"
#include "learn/ovelser_page.h"
#include "learn/statistik_page.h"
#include "learn/tekst_page.h"
#include "pages/formula_page.h"
#include "pages/home_page.h"
#include "pages/locked_page.h"
#include "reference/data_page.h"
#include "reference/finder_page.h"
#include "reference/install_page.h"
#include "reference/insttest_page.h"
#include "reference/minform_page.h"
#include "reference/ordliste_page.h"
#include "shell/main_window.h"
#include "tools/cable/drop_pages.h"
#include "tools/cable/ik_pages.h"
#include "tools/cable/kabel_page.h"
#include "tools/motor_page.h"
#include "tools/simple_pages.h"
#include "tools/small/acdemo_page.h"
#include "tools/small/calc_page.h"
#include "tools/small/energi_page.h"
#include "tools/small/enheder_page.h"
#include "tools/small/farve_page.h"
#include "tools/trafo_page.h"
#include "tools/trefase_page.h"
#include "tools/vec_page.h"

namespace app {

namespace {

using PageMaker = std::function<Page*(MainWindow*)>;

// The map is a function-local static, built on the first call and kept until the program ends, so
// the returned reference stays valid between calls. Most makers are plain functions taking the
// window; lambdas wrap a constructor, or pass makeKredsPage the id that tells its four entries
// apart. Keys must differ: a map keeps one entry per key and drops a repeat silently.
const std::map<std::string, PageMaker>& pageTable() {
    static const std::map<std::string, PageMaker> table = {
        {"hjem", [](MainWindow* window) { return new HomePage(window); }},
        {"kreds", [](MainWindow* window) { return makeKredsPage("kreds", window); }},
        {"kredsguide", [](MainWindow* window) { return makeKredsPage("kredsguide", window); }},
        {"kredsac", [](MainWindow* window) { return makeKredsPage("kredsac", window); }},
        {"kredsguideac", [](MainWindow* window) { return makeKredsPage("kredsguideac", window); }},
        {"opgaver", OpgaverPage::create},
        {"statistik", StatistikPage::create},
        {"opgaveark", OpgavearkPage::create},
        {"formelkort", FormelkortPage::create},
        {"trafo", makeTrafoPage},
        {"trefase", makeTrefasePage},
        {"komp", makeKompPage},
        {"kabel", makeKabelPage},
        {"sf1", makeDropPage1},
        {"sf3", makeDropPage3},
        {"ikmax", makeIkmaxPage},
        {"ikmin", makeIkminPage},
        {"motor", makeMotorPage},
        {"ac", makeAcPage},
        {"res", makeResPage},
        {"tri", makeTriPage},
        {"vec", makeVecPage},
        {"ovelser", OvelserPage::create},
        {"eksamen", EksamenPage::create},
        {"finder", FinderPage::create},
        {"udregnere", FinderPage::createUdregnere},
        {"ordliste", OrdlistePage::create},
        {"minform", MinformPage::create},
        {"tekstopgaver", TekstPage::create},
        {"energi", makeEnergiPage},
        {"enheder", makeEnhederPage},
        {"farve", makeFarvePage},
        {"acdemo", makeAcDemoPage},
        {"calc", makeCalcPage},
        {"install", InstallPage::create},
        {"insttest", InstTestPage::create},
        {"laast", LockedPage::create},
        {"minedata", DataPage::create},
    };
    return table;
}

} // namespace

Page* makePage(const std::string& id, MainWindow* window) {
    // Returning here means a formula whose id equals a table key would hide that table's page.
    if (const fl::FormulaEntry* entry = fl::findFormula(id))
        return new FormulaPage(entry, window);
    const auto& table = pageTable();
    auto it = table.find(id);
    // "hjem" runs its lambda and gives a new HomePage; "Hjem" would miss the table, since keys
    // compare byte by byte.
    return it == table.end() ? nullptr : it->second(window);
}

std::vector<std::string> pageIds() {
    std::vector<std::string> ids;
    // The map iterates in key order, so no sort is needed: "ac", "acdemo", "calc" and so on.
    for (const auto& [id, maker] : pageTable())
        ids.push_back(id);
    return ids;
}

} // namespace app
