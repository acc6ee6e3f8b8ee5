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
#include "pages/placeholder_page.h"
#include "tools/simple_pages.h"
#include "tools/trafo_page.h"
#include "tools/vec_page.h"

namespace app {

namespace {

using PageMaker = std::function<Page*(MainWindow*)>;

PageMaker placeholder(const char* id) {
    return [id](MainWindow* window) { return new PlaceholderPage(window, id); };
}

const std::map<std::string, PageMaker>& pageTable() {
    static const std::map<std::string, PageMaker> table = {
        {"hjem", [](MainWindow* window) { return new HomePage(window); }},
        {"kreds", [](MainWindow* window) { return makeKredsPage("kreds", window); }},
        {"kredsguide", [](MainWindow* window) { return makeKredsPage("kredsguide", window); }},
        {"kredsac", [](MainWindow* window) { return makeKredsPage("kredsac", window); }},
        {"kredsguideac", [](MainWindow* window) { return makeKredsPage("kredsguideac", window); }},
        {"opgaver", OpgaverPage::create},
        {"trafo", makeTrafoPage},
        {"trefase", placeholder("trefase")},
        {"komp", makeKompPage},
        {"kabel", placeholder("kabel")},
        {"sf1", placeholder("sf1")},
        {"sf3", placeholder("sf3")},
        {"ikmax", placeholder("ikmax")},
        {"ikmin", placeholder("ikmin")},
        {"motor", placeholder("motor")},
        {"ac", makeAcPage},
        {"res", makeResPage},
        {"tri", makeTriPage},
        {"vec", makeVecPage},
        {"energi", placeholder("energi")},
        {"enheder", placeholder("enheder")},
        {"farve", placeholder("farve")},
        {"acdemo", placeholder("acdemo")},
        {"calc", placeholder("calc")},
        {"ovelser", OvelserPage::create},
        {"eksamen", EksamenPage::create},
        {"statistik", StatistikPage::create},
        {"opgaveark", OpgavearkPage::create},
        {"formelkort", FormelkortPage::create},
        {"tekstopgaver", TekstPage::create},
        {"finder", placeholder("finder")},
        {"udregnere", placeholder("udregnere")},
        {"ordliste", placeholder("ordliste")},
        {"minform", placeholder("minform")},
        {"install", placeholder("install")},
        {"insttest", placeholder("insttest")},
        {"laast", LockedPage::create},
        {"minedata", placeholder("minedata")},
    };
    return table;
}

} // namespace

Page* makePage(const std::string& id, MainWindow* window) {
    if (const fl::FormulaEntry* entry = fl::findFormula(id))
        return new FormulaPage(entry, window);
    const auto& table = pageTable();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second(window);
}

std::vector<std::string> pageIds() {
    std::vector<std::string> ids;
    for (const auto& [id, maker] : pageTable())
        ids.push_back(id);
    return ids;
}

} // namespace app
