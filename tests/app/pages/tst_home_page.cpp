/*
 * Exercises the home page at two levels: the free functions that build its tiles, chips and search
 * hits are compared with expected HTML and ids, and a real main window is driven for navigation,
 * Enter in the search field, focus and theme changes. The helpers find the page's widgets by
 * object name and take HTML apart by heading and link. Settings, key-value store, theme, text
 * scale and sheet pictures are shared by the whole process, so a test sets them up before it
 * builds the HTML or window it checks, and the state is put back before each test.
 */
#include <algorithm>

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "catalogue/search_query.h"
#include "core/palette.h"
#include "core/sheet_images.h"
#include "pages/home_page.h"
#include "pages/home_sheet.h"
#include "pages/page_catalogue.h"
#include "reference/inst_tests.h"
#include "reference/ordliste.h"
#include "reference/ordliste_page.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "text_sizes.h"
#include "theme/theme.h"

namespace {

// The cast gives null when the window holds no home page under "hjem". The other helpers use the
// result unchecked, so the page must already be in the window's cache when they are called.
app::HomePage* homeOf(const app::MainWindow& window) {
    return qobject_cast<app::HomePage*>(window.cachedPage(QStringLiteral("hjem")));
}

// Looks the view up by object name among all descendants, so the names "homeTiles" and "homeHits"
// are part of what the page must keep. A renamed view comes back as null.
app::SheetView* viewOf(const app::MainWindow& window, const char* name) {
    return homeOf(window)->findChild<app::SheetView*>(QString::fromLatin1(name));
}

QString tiles(const app::MainWindow& window) {
    return QString::fromStdString(viewOf(window, "homeTiles")->html());
}

QLineEdit* searchOf(const app::MainWindow& window) {
    return homeOf(window)->findChild<QLineEdit*>(QStringLiteral("homeSearch"));
}

// The scroll area around the hits, not the hits view inside it. The frame is what gets hidden and
// what stops growing, while the view keeps the full height of its content.
QWidget* hitsFrameOf(const app::MainWindow& window) {
    return homeOf(window)->findChild<QScrollArea*>(QStringLiteral("homeHitsFrame"));
}

// The part of the sheet from a section's heading to the next heading; empty without it.
QString sectionOf(const QString& html, const QString& heading) {
    // The match is on the exact heading markup, so a change of tag or class makes each section
    // look absent. A missing heading and a heading with nothing under it both give an empty
    // string; a test that must tell them apart checks for the heading itself.
    const QString head = QStringLiteral("<h3 class=\"sh\">") + heading + QStringLiteral("</h3>");
    const qsizetype start = html.indexOf(head);
    if (start < 0)
        return {};
    // The search for the next heading starts behind this one, or it would find this one again.
    // With the heading at 10, 30 characters long, and the next at 100, the result is the 60
    // characters from 40. For the last section the length is -1, which mid() takes as everything
    // to the end.
    const qsizetype end = html.indexOf(QStringLiteral("<h3"), start + head.size());
    return html.mid(start + head.size(), end < 0 ? -1 : end - start - head.size());
}

// How many pixels of the widget's picture have exactly the colour.
int pixelsOf(QWidget* widget, const std::string& colour) {
    // The fixed format makes the pixels opaque, as QColor::rgb() is, so plain equality works.
    // Blended pixels at the edges of text and rounded shapes do not count, which is why callers
    // compare against a threshold or zero instead of an exact area.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = QColor(QString::fromStdString(colour)).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted;
    return count;
}

// Targets come in document order with duplicates kept, so comparing the list checks order, number
// and identity of the links at once.
QStringList hrefs(const QString& html) {
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    QStringList out;
    for (const QRegularExpressionMatch& m : link.globalMatch(html))
        out << m.captured(1);
    return out;
}

// Replaces the whole stored list, in the order given. Tests call it before they build a window,
// and the ids are stored as they are, so unknown or closed ones can be put in on purpose.
void setRecent(std::initializer_list<const char*> ids) {
    fl::JsonValue recent = fl::JsonValue::makeArray();
    for (const char* id : ids)
        recent.arrayValue.emplace_back(id);
    fl::KeyValueStore::instance().set("recent", recent);
}

// Whether a hit names the query whole: its title, term or symbol holds it as a whole word.
bool namesWhole(const app::HomeHit& hit, const QString& typed) {
    const fl::SearchQuery query = fl::searchQuery(typed.toStdString());
    fl::SearchRank rank;
    // The prefix of the id tells which catalogue ranks the hit: "gl:" plus the term for the
    // glossary, "it:" plus the test's id for installation tests. An id without prefix is tried as
    // a page first and as a formula second. The ranking functions are the catalogues' own, so this
    // check follows any change in how they rank.
    if (hit.id.starts_with("gl:")) {
        for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue())
            if ("gl:" + entry.term == hit.id)
                rank = fl::ordlisteTermRank(entry, query);
    } else if (hit.id.starts_with("it:")) {
        for (const fl::InstTest& test : fl::instTests())
            if ("it:" + test.id == hit.id)
                rank = fl::instTestRank(test, query);
    } else if (const fl::SearchEntry* page = fl::findSearchEntry(hit.id)) {
        rank = fl::pageRank(*page, query);
    } else if (const fl::FormulaEntry* formula = fl::findFormula(hit.id)) {
        rank = fl::formulaRank(*formula, query);
    }
    // Both parts are needed: a word matched whole outside the name does not count, and neither
    // does a name that matches only in part of a word.
    return rank.named && rank.fit == fl::WordFit::Whole;
}

// The home page's order: what names the query whole first, then pages, formulas, glossary
// entries and installation tests, in that order.
bool inHomeOrder(const std::vector<app::HomeHit>& hits, const QString& typed) {
    // The numbers rise in the order the kinds must appear: 0 page, 1 formula, 2 glossary entry, 3
    // installation test. Anything without prefix that is not a page is taken as a formula.
    const auto kind = [](const app::HomeHit& hit) {
        return hit.id.starts_with("it:")     ? 3
               : hit.id.starts_with("gl:")   ? 2
               : fl::findSearchEntry(hit.id) ? 0
                                             : 1;
    };
    // Skips the leading run of hits that name the query whole. Their order among themselves is not
    // checked here.
    std::size_t i = 0;
    while (i < hits.size() && namesWhole(hits[i], typed))
        ++i;
    // After that run the kind may repeat or rise but not fall, and no further whole match may turn
    // up. Kinds 0, 0, 1, 3 pass; 0, 2, 1 fails at the third hit. An empty list passes too, so a
    // test that needs hits must check for them separately.
    for (int last = 0; i < hits.size(); ++i) {
        if (namesWhole(hits[i], typed) || kind(hits[i]) < last) {
            qWarning("out of order: %s", hits[i].id.c_str());
            return false;
        }
        last = kind(hits[i]);
    }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for the
// one it is named after. The shell lives as long as the test object: it is started once and reset
// before each run.
class TestHomePage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    // Runs before each test and before each data row. Tests leave their locks, profile and stored
    // values behind and rely on this to start clean. The theme is set to light because several
    // tests compare literal light colours such as #2457d6, and others switch to dark without
    // switching back.
    void init() {
        shell.reset();
        app::setThemeMode(1);
    }

    void catalogueIconsAndDescriptions() {
        QStringList icons;
        // Each icon goes through the real SVG renderer, since a typing error in a path would
        // otherwise show only as a missing or broken picture. The id is the failure message, so
        // the broken entry can be found.
        for (const auto& [id, row] : app::pageIcons()) {
            icons << QString::fromStdString(id);
            QSvgRenderer svg(QByteArray::fromStdString(app::pageIconSvg(id, 34)));
            QVERIFY2(svg.isValid(), id.c_str());
        }
        // A fixed count: adding or removing an icon means changing this number too.
        QCOMPARE(icons.size(), 35);
        QCOMPARE(app::pageIcons().at("tri"), std::string(R"(<path d="M8 40h32L8 10z"/>)"
                                                         R"(<path d="M8 34h6v6"/>)"));
        QCOMPARE(app::pageIcons().at("vec"),
                 std::string(R"(<path d="M6 42L36 12"/><path d="M26 12h10v10"/>)"
                             R"(<path d="M6 42h30" stroke-dasharray="3 3"/>)"));
        QCOMPARE(app::pageIcons().at("formelkort"),
                 std::string(R"(<rect x="4" y="14" width="30" height="22" rx="3"/>)"
                             R"(<path d="M12 9h29a3 3 0 0 1 3 3v19M11 25h16"/>)"));
        // Two pages may share one drawing; this pair must stay the same.
        QCOMPARE(app::pageIcons().at("sf3"), app::pageIcons().at("kabel"));

        QCOMPARE(app::pageDescriptions().at("res"),
                 std::string("Hurtig udregning af R<sub>total</sub>"));
        // Every page that can stand as a tile ("Senest brugt" takes any) has its line.
        for (const fl::SearchEntry& entry : fl::searchIndex()) {
            // Compared for equality, so it works both ways: a page without a description fails,
            // and so does a description for the home page or the lock page, which never stand as
            // tiles.
            const bool tile = entry.pageId != "hjem" && entry.pageId != "laast";
            QVERIFY2(app::pageDescriptions().contains(entry.pageId) == tile, entry.pageId.c_str());
        }
        // The loop cannot see a description whose id is in no index entry. The size can: with the
        // two exempt pages taken off, one stray line makes it too large.
        QCOMPARE(app::pageDescriptions().size(), fl::searchIndex().size() - 2);
    }

    void iconsAreWrappedInTheAccentColour() {
        // The whole string is compared, so the order of attributes counts as well. The size goes
        // into width and height only; the viewBox stays 48 by 48 and the drawing scales with it.
        QCOMPARE(app::pageIconSvg("tri", 34),
                 std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" )"
                             R"(width="34" height="34"><g fill="none" stroke="#2457d6" )"
                             R"(stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round">)"
                             R"(<path d="M8 40h32L8 10z"/><path d="M8 34h6v6"/></g></svg>)"));
        // Cuts the wrapper off to leave the bare paths. The first 'round">' is the end of the g
        // tag, because the linecap value before it is followed by a space; it is 7 characters
        // long. The closing g and svg tags together are the 10 characters dropped at the end.
        const auto inner = [](const std::string& id) {
            const std::string svg = app::pageIconSvg(id, 44);
            const std::size_t start = svg.find("round\">") + 7;
            return svg.substr(start, svg.size() - start - 10);
        };
        // These ids are drawn with the icon of another entry. The last one is a formula id, so an
        // id that is no page still gives a usable picture.
        QCOMPARE(inner("udregnere"), app::pageIcons().at("formel"));
        QCOMPARE(inner("insttest"), app::pageIcons().at("install"));
        QCOMPARE(inner("hjem"), app::pageIcons().at("finder"));
        QCOMPARE(inner("ohm"), app::pageIcons().at("finder"));
        app::setThemeMode(2);
        QVERIFY(app::pageIconSvg("tri", 34).find("stroke=\"" + fl::palette().accent + "\"") !=
                std::string::npos);
        // Makes sure the check before it means something: if the dark accent were the same as the
        // default one, the icon could ignore the theme and still pass.
        QVERIFY(fl::palette().accent != fl::Palette().accent);
    }

    void tileCells() {
        // Pictures are numbered as they are registered, so the list must be empty for the first
        // tile to be "f:0". Without the reset, pictures registered earlier would shift the number
        // in the expected HTML.
        fl::resetSheetImages();
        // One tile in a large-icon table: the icon is 44 px and two empty cells fill the row, so
        // that the tile keeps a third of the width.
        QCOMPARE(
            app::homeTileTable({"res"}, true),
            std::string(R"(<table width="100%" cellspacing="6" cellpadding="10"><tr>)"
                        R"(<td class="tile" width="33%" bgcolor="#ffffff" )"
                        R"(style="border:1px solid #d3d9e1"><a href="go:res">)"
                        R"(<img src="f:0" width="44" height="44"><br>)"
                        R"(<b class="tiletitle" style="color:#1b1f24">Modstande i serie / )"
                        R"(parallel</b><br><span class="crumb">Hurtig udregning af )"
                        R"(R<sub>total</sub></span></a></td><td></td><td></td></tr></table>)"));
        // The HTML holds only the number of the picture; the SVG itself lies in the shared list
        // under that number.
        QCOMPARE(fl::sheetImages().figures.at(0), app::pageIconSvg("res", 44));

        // A formula: the formula icon, always small, and its group, page and topic.
        fl::resetSheetImages();
        // A formula and a page in one table, both asked for with large icons. The formula's tile
        // must still come out at 34 px, and the expected text for the second tile runs to the end
        // of the table, which also shows that exactly one filler follows it.
        const std::string ohm = app::homeTileTable({"ohm", "calc"}, true);
        QVERIFY(ohm.find(R"(<a href="go:ohm"><img src="f:0" width="34" height="34"><br>)"
                         R"(<b class="tiletitle" style="color:#1b1f24">Ohms lov</b><br>)"
                         R"(<span class="crumb">El-lære · s. 3 · Jævnstrøm</span></a></td>)") !=
                std::string::npos);
        QCOMPARE(fl::sheetImages().figures.at(0), app::pageIconSvg("formel", 34));
        // A small tool has its description line too.
        QVERIFY(ohm.find(R"(<b class="tiletitle" style="color:#1b1f24">Lommeregner</b><br>)"
                         R"(<span class="crumb">)" +
                         app::pageDescriptions().at("calc") +
                         R"(</span></a></td><td></td></tr></table>)") != std::string::npos);
    }

    // The rows are the count divided by three, rounded up, and the fillers are what is missing to
    // full rows: seven tiles need three rows, that is nine cells, so two stay empty. Six fill
    // their rows exactly and get none.
    void tilesThreeARow_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fillers");
        QTest::newRow("one") << 1 << 1 << 2;
        QTest::newRow("six") << 6 << 2 << 0;
        QTest::newRow("seven") << 7 << 3 << 2;
    }

    void tilesThreeARow() {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, fillers);
        // The largest data row takes all seven ids. A row with a higher count needs more ids here,
        // since the range below is cut from this list.
        const std::vector<std::string> all = {"trafo", "trefase", "motor", "komp",
                                              "kabel", "acdemo",  "ac"};
        const QString html =
            QString::fromStdString(app::homeTileTable({all.begin(), all.begin() + count}, false));
        QCOMPARE(html.count(QStringLiteral("<tr>")), rows);
        QCOMPARE(html.count(QStringLiteral("</tr>")), rows);
        QCOMPARE(html.count(QStringLiteral("<td class=\"tile\"")), count);
        // A tile cell carries a class, so the bare cell tag matches fillers only.
        QCOMPARE(html.count(QStringLiteral("<td></td>")), fillers);
        QVERIFY(html.endsWith(QStringLiteral("</tr></table>")));
    }

    void closedTilesAreLeftOut() {
        // This area covers both ids in the next call. With no tile left the result is an empty
        // string, not an empty table; with one left, the open tile moves up and the closed one
        // leaves no gap.
        fl::settings().lockedFeatures = {"vaerktoj"};
        QCOMPARE(app::homeTileTable({"trafo", "motor"}, false), std::string());
        QCOMPARE(hrefs(QString::fromStdString(app::homeTileTable({"trafo", "energi"}, false))),
                 QStringList({"go:energi"}));
    }

    void recentShowsThreeOpenEntries() {
        // The lock page and an unknown id stand among the open ones, and there is one open entry
        // too many. Closed and unknown ids must be dropped before the list is cut to three:
        // cutting first would keep only "kreds" and "ohm".
        setRecent({"laast", "kreds", "ohm", "nothing", "kredsac", "trafo"});
        app::MainWindow window;
        const QString recent = sectionOf(tiles(window), QStringLiteral("Senest brugt"));
        QCOMPARE(hrefs(recent), QStringList({"go:kreds", "go:ohm", "go:kredsac"}));
        QVERIFY(recent.contains(QStringLiteral("El-lære · s. 3 · Jævnstrøm")));
        // Small icons: 34 px for pages as for formulas.
        QCOMPARE(recent.count(QStringLiteral("width=\"34\" height=\"34\"")), 3);
        QVERIFY(tiles(window).startsWith(QStringLiteral("<h3 class=\"sh\">Senest brugt</h3>")));
    }

    // The list is written by the navigation itself here. Going to the motor page and back leaves
    // one link, so the home page does not enter its own list.
    void recentFollowsTheNavigation() {
        app::MainWindow window;
        QVERIFY(sectionOf(tiles(window), QStringLiteral("Senest brugt")).isEmpty());
        window.navigate(QStringLiteral("motor"));
        window.navigate(QStringLiteral("hjem"));
        QCOMPARE(hrefs(sectionOf(tiles(window), QStringLiteral("Senest brugt"))),
                 QStringList({"go:motor"}));
        // A page closed since it was used is not offered.
        fl::settings().lockedFeatures = {"ac_motor"};
        // The setting is changed directly, which tells nobody. The signal makes the page build its
        // tiles again; when the only recent entry has been closed, the heading goes with it.
        emit window.settingsChanged();
        QVERIFY(!tiles(window).contains(QStringLiteral("Senest brugt")));
    }

    // Stored values that must not give a section: no value at all, an empty list, a value of the
    // wrong type, and a list where the lock page, a number and an unknown id are all skipped.
    void noRecentSection_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("absent") << QString();
        QTest::newRow("empty") << "[]";
        QTest::newRow("not an array") << "\"kreds\"";
        QTest::newRow("nothing open") << "[\"laast\", 3, \"hjem2\"]";
    }

    void noRecentSection() {
        QFETCH(QString, json);
        // A null string stands for a key that was never written, which is not the same as a stored
        // empty list. The other rows are parsed and stored as they are.
        if (!json.isNull()) {
            fl::JsonValue value;
            QVERIFY(fl::parseJson(json.toStdString(), value));
            fl::KeyValueStore::instance().set("recent", value);
        }
        const QString html = QString::fromStdString(app::homeTilesHtml());
        QVERIFY(!html.contains(QStringLiteral("Senest brugt")));
        // With the recent section gone, the next section must open the page, with nothing left in
        // front of it.
        QVERIFY(html.startsWith(QStringLiteral("<h3 class=\"sh\">Mest brugt</h3>")));
    }

    void fixedGroups() {
        // Built without a window and with nothing locked, so the full content of each section
        // shows. The expected lists fix the order as well as the ids; moving a page between
        // sections means changing two of them.
        const QString html = QString::fromStdString(app::homeTilesHtml());
        QCOMPARE(hrefs(sectionOf(html, QStringLiteral("Mest brugt"))),
                 QStringList({"go:udregnere", "go:kreds", "go:kredsac", "go:kredsguide",
                              "go:kredsguideac", "go:ovelser"}));
        // Six pictures for six links: this section uses the large icons on all its tiles.
        QCOMPARE(sectionOf(html, QStringLiteral("Mest brugt"))
                     .count(QStringLiteral("width=\"44\" height=\"44\"")),
                 6);
        QCOMPARE(hrefs(sectionOf(html, QStringLiteral("Øv og lær"))),
                 QStringList({"go:tekstopgaver", "go:statistik", "go:opgaveark", "go:formelkort"}));
        QCOMPARE(hrefs(sectionOf(html, QStringLiteral("Flere værktøjer"))),
                 QStringList({"go:trafo", "go:trefase", "go:motor", "go:komp", "go:kabel",
                              "go:acdemo", "go:ac", "go:res", "go:energi"}));
        QCOMPARE(hrefs(sectionOf(html, QStringLiteral("Dimensionering"))),
                 QStringList({"go:sf1", "go:sf3", "go:ikmax", "go:ikmin"}));
        // The last group is a row of chips instead of tiles. The non-breaking spaces inside each
        // link give the chip its side padding, and the ordinary space after the separator is where
        // the line may break.
        const QString chips = sectionOf(html, QStringLiteral("Småværktøjer og hjælp"));
        QCOMPARE(hrefs(chips), QStringList({"go:finder", "go:install", "go:insttest", "go:calc",
                                            "go:enheder", "go:farve", "go:ordliste", "go:minform",
                                            "go:minedata", "go:tri", "go:vec"}));
        QVERIFY(chips.startsWith(QStringLiteral(
            "<p class=\"chips\"><a class=\"hchip\" href=\"go:finder\">&nbsp;Formelfinder&nbsp;"
            "</a>&nbsp; <a class=\"hchip\" href=\"go:install\">")));
        QVERIFY(!html.contains(QStringLiteral("class=\"hint\"")));
    }

    void oneChipPerFormulaTopic() {
        const QString topics =
            sectionOf(QString::fromStdString(app::homeTilesHtml()), QStringLiteral("Formler"));
        QVERIFY(topics.startsWith(QStringLiteral(
            "<p class=\"chips\"><a class=\"hchip\" href=\"go:ohm\">&nbsp;<span class=\"crumb\">El"
            "</span> Jævnstrøm&nbsp;</a>&nbsp; ")));
        QVERIFY(topics.endsWith(QStringLiteral("</p>")));
        // Captures the formula id a chip opens, its group tag and its topic. The topic ends at the
        // next "&", which is the non-breaking space before the closing tag.
        static const QRegularExpression chip(QStringLiteral(
            "href=\"go:([^\"]+)\">&nbsp;<span class=\"crumb\">([^<]+)</span> ([^&]+)&nbsp;"));
        QStringList tags;
        QStringList topicsSeen;
        for (const QRegularExpressionMatch& m : chip.globalMatch(topics)) {
            // The link must lead to a formula that belongs to the topic on the chip, so a chip
            // cannot point into another topic.
            const fl::FormulaEntry* entry = fl::findFormula(m.captured(1).toStdString());
            QVERIFY(entry);
            QCOMPARE(QString::fromStdString(entry->category), m.captured(3));
            tags << m.captured(2);
            topicsSeen << m.captured(3);
        }
        // The expected topics come from the catalogue, so a new category needs a chip without any
        // change here. Formulas with an empty category get none.
        QStringList categories;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            if (!entry.category.empty() && !categories.contains(entry.category.c_str()))
                categories << QString::fromStdString(entry.category);
        // Each topic seen was matched to a real category above. The same number of them, without
        // duplicates, therefore means exactly one chip for each category.
        QCOMPARE(topicsSeen.size(), categories.size());
        QCOMPARE(topicsSeen.removeDuplicates(), 0);
        // El-lære first, then Trefaset, then Matematik.
        QStringList order = tags;
        order.removeDuplicates();
        // The hyphen is a non-breaking one: the chip stands on one line.
        const QString threePhase = QStringLiteral("3\u2011faset");
        QCOMPARE(order, QStringList({"El", threePhase, "Mat"}));
        // Removing duplicates keeps only the first place of each tag, so El, 3-faset, El, Mat
        // would pass the comparison above. Checking the last of one group against the first of the
        // next shows that the groups do not mix.
        QVERIFY(tags.lastIndexOf("El") < tags.indexOf(threePhase));
        QVERIFY(tags.lastIndexOf(threePhase) < tags.indexOf("Mat"));
    }

    // A chip never breaks inside itself, wherever a line of chips ends, at the text sizes up
    // to 130 % and in widths down to a narrow window's at 150 %.
    void chipsStandOnOneLine() {
        for (double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            app::SheetView view;
            view.setProvider(app::homeTilesHtml);
            QTextDocument* document = view.document();
            // From 380 to 740 in steps of 9 gives 41 widths, so the end of a line falls at many
            // different places within the chips.
            for (int width = 380; width <= 740; width += 9) {
                document->setTextWidth(width);
                document->size(); // laid out
                for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                    if (QTextCursor(block).currentTable())
                        continue; // the tiles, not chips
                    const QTextLayout* layout = block.layout();
                    int start = -1;
                    QString href;
                    // Fragments give positions in the whole document while a layout counts from
                    // the start of its own block, so the block's position is taken off before
                    // asking for the line.
                    const auto lineOf = [&](int position) {
                        return layout->lineForTextPosition(position - block.position())
                            .lineNumber();
                    };
                    for (auto it = block.begin(); !it.atEnd(); ++it) {
                        const QTextFragment fragment = it.fragment();
                        const QString target = fragment.charFormat().anchorHref();
                        // One chip can be several fragments, since the small group tag has a
                        // format of its own. The start is set only when the link changes, so later
                        // fragments are measured against the beginning of the whole chip. The text
                        // between chips has no link and ends the run.
                        if (target != href)
                            start = fragment.position();
                        href = target;
                        if (target.isEmpty())
                            continue;
                        // The last character belonging to the fragment, not the one after it: at
                        // position 20 with length 5 it is 24. One further on could already stand
                        // on the next line and report a break that is not there.
                        const int end = fragment.position() + fragment.length() - 1;
                        QVERIFY(lineOf(start) >= 0);
                        QVERIFY2(lineOf(start) == lineOf(end),
                                 qPrintable(QStringLiteral("%1 breaks at %2 px, text %3")
                                                .arg(target)
                                                .arg(width)
                                                .arg(scale)));
                    }
                }
            }
        }
        // The scale is shared by the whole process, so it goes back to normal for the tests that
        // follow.
        app::setTextScale(1.0);
    }

    // Each row names the areas to close, the heading to look for, whether it should still show,
    // and a text that must be gone from its section. Three areas end differently: two headings
    // disappear with their content, while the "Mest brugt" heading stays even with all its pages
    // closed.
    void closedAreasLeaveTheirSections_data() {
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("after");
        QTest::newRow("dimensioning closed")
            << QStringList({"vaerktoj"}) << "Dimensionering" << false << "";
        QTest::newRow("calculators closed")
            << QStringList({"udregnere"}) << "Formler" << false << "";
        QTest::newRow("most used all closed")
            << QStringList({"udregnere", "kreds", "kredsguide", "ovelser"}) << "Mest brugt" << true
            << "";
        QTest::newRow("one topic closed")
            << QStringList({"ac_trafo"}) << "Formler" << true << "Transformer";
    }

    void closedAreasLeaveTheirSections() {
        QFETCH(QStringList, areas);
        QFETCH(QString, heading);
        QFETCH(bool, shown);
        QFETCH(QString, after);
        for (const QString& area : areas)
            fl::settings().lockedFeatures.insert(area.toStdString());
        const QString html = QString::fromStdString(app::homeTilesHtml());
        QCOMPARE(html.contains(QStringLiteral("<h3 class=\"sh\">") + heading + "</h3>"), shown);
        if (shown) {
            const QString part = sectionOf(html, heading);
            // A heading that remains after its pages were closed must have no table of tiles under
            // it. The formula section is let through, as only one of its topics is closed and the
            // check on the missing text covers it.
            QVERIFY(!part.contains(QStringLiteral("<table")) || heading == "Formler");
            if (!after.isEmpty())
                QVERIFY(!part.contains(after));
        }
    }

    // The expected hint is put together from a fixed start, an optional profile in brackets and a
    // fixed end. Only the known test profile is named; no profile, the teacher's own and an
    // unknown one all give the plain sentence. A profile without any lock gives no hint.
    void teacherHint_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("hint");
        const QString start =
            QStringLiteral("<p class=\"hint\">Din lærer har slået nogle funktioner fra");
        // No class server in the tests: no refresh can bring them back.
        const QString end = QStringLiteral(". Der er ikke sat nogen klasseserver op, så læreren "
                                           "kan ikke slå dem til igen herfra; på en låst side kan "
                                           "du selv fjerne låsene.</p>");
        QTest::newRow("nothing closed") << ""
                                        << "proeve"
                                        << "";
        QTest::newRow("no profile") << "calc"
                                    << "" << start + end;
        QTest::newRow("own profile") << "calc"
                                     << "egen" << start + end;
        QTest::newRow("unknown profile") << "calc"
                                         << "ukendt" << start + end;
        QTest::newRow("test profile") << "calc"
                                      << "proeve" << start + " (profil: Prøve)" + end;
    }

    void teacherHint() {
        QFETCH(QString, area);
        QFETCH(QString, profile);
        QFETCH(QString, hint);
        if (!area.isEmpty())
            fl::settings().lockedFeatures = {area.toStdString()};
        // Set for each row, also when nothing is locked, to show that the profile alone does not
        // bring the hint out.
        fl::settings().profile = profile.toStdString();
        const QString html = QString::fromStdString(app::homeTilesHtml());
        // The hint must be the very last thing in the HTML, below all the sections, so the end is
        // compared and not just the presence of the text.
        if (hint.isEmpty())
            QVERIFY(!html.contains(QStringLiteral("class=\"hint\"")));
        else
            QVERIFY(html.endsWith(hint));
    }

    void searchPagesThenFormulas() {
        // Both sides in Unicode lower case; trimmed.
        std::vector<app::HomeHit> hits = app::homeSearch(QStringLiteral("  ØV "));
        QStringList ids;
        for (const app::HomeHit& hit : hits)
            ids << QString::fromStdString(hit.id);
        // Only the first five are fixed. More hits may follow, and new catalogue entries may add
        // to them without breaking this.
        QCOMPARE(ids.mid(0, 5),
                 QStringList({"ovelser", "eksamen", "insttest", "install", "tekstopgaver"}));
        QCOMPARE(hits[0].label, std::string("Øvelser"));

        // The formula and the glossary term both carry the query as their name, and the formula
        // comes first. In the HTML the bare formula id gets a "go:" link while the glossary id,
        // which already has its prefix, is used as the link unchanged.
        hits = app::homeSearch(QStringLiteral("ohms lov"));
        QCOMPARE(hits.size(), std::size_t(2));
        QCOMPARE(hits[0].label, std::string("Ohms lov <span class=\"crumb\">Jævnstrøm</span>"));
        QCOMPARE(hits[1].id, std::string("gl:Ohms lov"));
        QCOMPARE(app::homeHitsHtml(hits),
                 std::string("<p class=\"chips\"><a class=\"hchip\" href=\"go:ohm\">Ohms lov "
                             "<span class=\"crumb\">Jævnstrøm</span></a> &nbsp; "
                             "<a class=\"hchip\" href=\"gl:Ohms lov\">Ohms lov "
                             "<span class=\"crumb\">Ordliste · Grundbegreber</span></a> &nbsp; "
                             "</p>"));

        // What names the query whole first (the formulas and terms whose symbol is E), then
        // pages before formulas; the list stops at 18.
        hits = app::homeSearch(QStringLiteral("e"));
        QCOMPARE(hits.size(), std::size_t(18));
        QCOMPARE(hits.front().id, std::string("batt"));
        QVERIFY(inHomeOrder(hits, QStringLiteral("e")));
        // Case and outer spaces must not matter. The sizes are compared first, so the loop below
        // can use one index for both lists.
        QCOMPARE(app::homeSearch(QStringLiteral("RCD")).size(),
                 app::homeSearch(QStringLiteral("  rcd  ")).size());
        QVERIFY(!app::homeSearch(QStringLiteral("RCD")).empty());
        for (std::size_t i = 0; i < app::homeSearch(QStringLiteral("RCD")).size(); ++i)
            QCOMPARE(app::homeSearch(QStringLiteral("RCD"))[i].id,
                     app::homeSearch(QStringLiteral("  rcd  "))[i].id);

        // Never the home page or the lock page, nothing closed.
        QVERIFY(app::homeSearch(QStringLiteral("forside")).empty());
        // With two areas closed, each remaining hit for a common word must be open, whatever kind
        // it is.
        fl::settings().lockedFeatures = {"vaerktoj", "udregnere"};
        for (const app::HomeHit& hit : app::homeSearch(QStringLiteral("spænding")))
            QVERIFY2(fl::pageUnlocked(hit.id), hit.id.c_str());
        // What names it whole (the term "Spænding", formulas with it in their titles), then
        // pages (the installation page by its symbols' names too), formulas, glossary entries
        // and installation tests.
        const std::vector<app::HomeHit> spaending = app::homeSearch(QStringLiteral("spænding"));
        // inHomeOrder() accepts a list that lacks the term, so its presence is checked on its own.
        QVERIFY(std::any_of(spaending.begin(), spaending.end(),
                            [](const app::HomeHit& h) { return h.id == "gl:Spænding"; }));
        QVERIFY(inHomeOrder(spaending, QStringLiteral("spænding")));
    }

    // What names the query whole comes first, whatever its kind, as the glossary's own search
    // and the navigation's put it first; words apart find what holds them all.
    void whatNamesTheQueryComesFirst_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::newRow("HPFI") << "HPFI"
                              << "gl:Fejlstrømsafbryder (RCD)";
        QTest::newRow("RCD") << "rcd"
                             << "gl:Fejlstrømsafbryder (RCD)";
        QTest::newRow("PE") << "PE"
                            << "gl:Beskyttelsesleder-kontinuitet";
        QTest::newRow("words apart") << "reaktiv sin"
                                     << "Qac";
        QTest::newRow("every word") << "reaktiv effekt sin phi"
                                    << "Qac";
        QTest::newRow("page named") << "Eksamen"
                                    << "eksamen";
        QTest::newRow("word start") << "øv"
                                    << "ovelser";
    }

    void whatNamesTheQueryComesFirst() {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        const std::vector<app::HomeHit> hits = app::homeSearch(typed);
        // Checked before front(), which must not be called on an empty list.
        QVERIFY(!hits.empty());
        QCOMPARE(QString::fromStdString(hits.front().id), first);
        QVERIFY(inHomeOrder(hits, typed));
    }

    // Each row lists ids that must be among the hits, in any place and with others allowed beside
    // them. The spellings cover letters typed without æ and ø, an index written with an underscore
    // and a Greek letter written as a word.
    void studentSpellingsSymbolsAndNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("hits"); // among the hits
        QTest::newRow("æ as ae") << "spaendingsfald"
                                 << QStringList{"kabel", "sf1", "vd1", "gl:Spændingsfald"};
        QTest::newRow("ø as o") << "fejlstrom"
                                << QStringList{"insttest", "gl:Fejlstrømsafbryder (RCD)"};
        QTest::newRow("a name") << "HPFI"
                                << QStringList{"insttest", "instRe", "gl:Fejlstrømsafbryder (RCD)"};
        QTest::newRow("symbol typed")
            << "Zs" << QStringList{"insttest", "install", "instZs", "gl:Jordsløjfeimpedans"};
        QTest::newRow("symbol with index") << "X_L" << QStringList{"XL", "gl:Induktiv reaktans"};
        QTest::newRow("Greek spelled")
            << "cos phi" << QStringList{"komp", "cosZ", "gl:Effektfaktor"};
        QTest::newRow("protection code") << "IP44" << QStringList{"install"};
        QTest::newRow("network") << "RJ45" << QStringList{"install"};
        QTest::newRow("earth rod")
            << "jordspyd" << QStringList{"insttest", "gl:Jordelektrode og hjælpeelektroder"};
    }

    void studentSpellingsSymbolsAndNames() {
        QFETCH(QString, typed);
        QFETCH(QStringList, hits);
        QStringList ids;
        for (const app::HomeHit& hit : app::homeSearch(typed))
            ids << QString::fromStdString(hit.id);
        // On failure the message lists all ids that were found, which shows whether the search
        // missed one entry or went wrong altogether.
        for (const QString& hit : hits)
            QVERIFY2(ids.contains(hit), qPrintable(hit + " not in " + ids.join(", ")));
    }

    void tileTitlesGrowWithTheText() {
        // At any text size a tile's title is not smaller than its description below it.
        for (double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            app::SheetView view;
            view.resize(720, 400);
            // The table is built inside the provider, so it is made for the text size that was
            // just set.
            view.setProvider([] { return app::homeTileTable({"kreds"}, true); });
            const double title = shelltest::shownPointSize(
                view.document(), QString::fromStdString(fl::findSearchEntry("kreds")->title), true);
            const double line = shelltest::shownPointSize(
                view.document(), QString::fromStdString(app::pageDescriptions().at("kreds")),
                false);
            // A size of zero would let the comparison below pass without a description having been
            // measured.
            QVERIFY(line > 0);
            QVERIFY2(title >= line,
                     qPrintable(QString("%1 pt over %2 pt at %3").arg(title).arg(line).arg(scale)));
        }
        app::setTextScale(1.0);
    }

    void searchGlossaryAfterPagesAndFormulas() {
        std::vector<app::HomeHit> hits = app::homeSearch(QStringLiteral("impedans"));
        QVERIFY(hits.size() > 1);
        QVERIFY(inHomeOrder(hits, QStringLiteral("impedans")));
        const auto impedans = std::find_if(
            hits.begin(), hits.end(), [](const app::HomeHit& h) { return h.id == "gl:Impedans"; });
        // The iterator must be known to point at a hit before its label is read.
        QVERIFY(impedans != hits.end());
        QCOMPARE(impedans->label,
                 std::string("Impedans <span class=\"crumb\">Ordliste · Vekselstrøm</span>"));

        // The symbol counts: "r<sub>iso</sub>" is only in a glossary symbol.
        hits = app::homeSearch(QStringLiteral("R<SUB>ISO"));
        QCOMPARE(hits.size(), std::size_t(1));
        QCOMPARE(hits[0].id, std::string("gl:Isolationsmodstand"));

        // Counts glossary hits by their prefix, with each comparison adding 0 or 1. The count does
        // not depend on where they stand in the list.
        const auto glossaryHits = [](const char* query) {
            int n = 0;
            for (const app::HomeHit& hit : app::homeSearch(QString::fromUtf8(query)))
                n += hit.id.starts_with("gl:");
            return n;
        };
        // The glossary closed, or the entry's section closed: gone.
        fl::settings().lockedFeatures = {"ordliste"};
        QCOMPARE(glossaryHits("impedans"), 0);
        const auto hasHit = [](const char* query, const std::string& id) {
            const auto hits = app::homeSearch(QString::fromUtf8(query));
            return std::any_of(hits.begin(), hits.end(),
                               [&](const app::HomeHit& h) { return h.id == id; });
        };
        // Closing one section takes away only the terms that belong to it. The second term also
        // contains the typed word but lies in another section, so it shows that the whole glossary
        // was not closed.
        fl::settings().lockedFeatures = {"ac_rlc"};
        QVERIFY(!hasHit("impedans", "gl:Impedans"));
        QVERIFY(hasHit("impedans", "gl:Jordsløjfeimpedans")); // another section stays open
        // Nothing of the earlier lock may stick: the term is back in the very next search once the
        // lock is lifted.
        fl::settings().lockedFeatures = {};
        QVERIFY(hasHit("impedans", "gl:Impedans"));

        // 25 pages and formulas: still 18 chips, and of the glossary only the terms whose
        // symbol is E (energy, EMK), which name the query whole.
        QVERIFY(app::homeSearch(QStringLiteral("e")).size() == 18);
        // The limit of 18 applies to the whole list. Glossary entries normally come after pages
        // and formulas, so they would be cut off here; these two remain because they stand in the
        // leading group.
        QCOMPARE(glossaryHits("e"), 2);
    }

    void searchInstallationTestsAfterTheGlossary() {
        // Title and where count: "isolation" hits glossary entries and the insulation test.
        std::vector<app::HomeHit> hits = app::homeSearch(QStringLiteral("isolation"));
        const auto test = std::find_if(hits.begin(), hits.end(),
                                       [](const app::HomeHit& h) { return h.id == "it:iso"; });
        QVERIFY(test != hits.end());
        QCOMPARE(
            test->label,
            std::string("Isolationsmodstand <span class=\"crumb\">Test af installation</span>"));
        // The range ends at the insulation test, so this asks for a glossary entry before it. The
        // loop that follows asks the opposite of the rest: from that test on, there are only
        // installation tests.
        QVERIFY(std::any_of(hits.begin(), test,
                            [](const app::HomeHit& h) { return h.id.starts_with("gl:"); }));
        for (auto it = test; it != hits.end(); ++it)
            QVERIFY2(it->id.starts_with("it:"), it->id.c_str());
        // The link of a test hit is its id with the prefix, without "go:" in front.
        QCOMPARE(app::homeHitLink(*test), std::string("it:iso"));

        // Only in a test's where text; in catalogue order.
        hits = app::homeSearch(QStringLiteral("CEE"));
        QCOMPARE(hits.size(), std::size_t(1));
        QCOMPARE(hits[0].id, std::string("it:faser"));
        const auto testIds = [](const char* query) {
            QStringList ids;
            for (const app::HomeHit& hit : app::homeSearch(QString::fromUtf8(query)))
                if (hit.id.starts_with("it:"))
                    ids << QString::fromStdString(hit.id);
            return ids;
        };
        // The remaining checks look at test ids alone, so glossary and page hits for the same
        // words do not matter. Two tests match the second query, and they keep their catalogue
        // order.
        QCOMPARE(testIds("fejlstrømsafbryder"), QStringList({"it:rcd"}));
        QCOMPARE(testIds("  TT-SYSTEMER "), QStringList({"it:re", "it:zs"}));
        QCOMPARE(testIds("RCD"), testIds(" rcd "));

        // The test page closed: no test hits.
        fl::settings().lockedFeatures = {"insttest"};
        QVERIFY(testIds("isolation").isEmpty());
        QVERIFY(app::homeSearch(QStringLiteral("CEE")).empty());
    }

    // What names the query as a word comes first, whatever matches inside longer words, and
    // Enter opens it.
    void enterOpensWhatWasNamed() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Pairs of typed text and the page Enter must lead to. A glossary hit opens the glossary
        // page, so its page id is expected and not the term.
        struct Case {
            const char* typed;
            const char* opens;
        } cases[] = {
            // The term whose symbol's index PE is, not "impedans" or "kompensering".
            {"PE", "ordliste"},     {"stikkontakt", "install"}, // a symbol the page shows
            {"Eksamen", "eksamen"}, // not the page that lists exams among its words
            {"RCD", "ordliste"},    // the device's own term, before pages that list it
            {"ohm", "ohm"},
        };
        for (const Case& c : cases) {
            // The round before ended on another page, so each one starts by going home.
            window.navigate(QStringLiteral("hjem"));
            QLineEdit* search = searchOf(window);
            // Setting the text and emitting the signal follow each other without a wait, so the
            // hits must be up to date as soon as the text has changed. A search put off by a timer
            // would open the hit of the round before or none.
            search->setText(QString::fromUtf8(c.typed));
            emit search->returnPressed();
            QCOMPARE(window.currentPageId(), QString::fromUtf8(c.opens));
        }
    }

    void enterOnInstallationTestHitOpensTheTestPage() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page's other tab is stored first. Ending on "hvad" then shows that opening the hit
        // chose the tab, and not that it was there by default.
        fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue("beregn"));
        QLineEdit* search = searchOf(window);
        // Only the protective-conductor test names radiators (lamp outlets are also a symbol on
        // the installation page).
        search->setText(QStringLiteral("radiatorer"));
        // Checks the catalogue before the window: if the text of another entry comes to match this
        // word, the failure shows here and not as a wrong page further down.
        QCOMPARE(app::homeSearch(search->text()).front().id, std::string("it:pe"));
        emit search->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("insttest"));
        QCOMPARE(fl::KeyValueStore::instance().get("insttest_tab", fl::JsonValue()).stringValue,
                 std::string("hvad"));
    }

    void enterOnGlossaryHitOpensTheGlossary() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* search = searchOf(window);
        // Only the glossary knows this term.
        search->setText(QStringLiteral("blæksprutte"));
        // The hit is checked first, so a failure after Enter lies in the opening of the hit and
        // not in the search.
        QCOMPARE(app::homeSearch(search->text()).front().id,
                 std::string("gl:Blæksprutte (kortslutningssæt)"));
        emit search->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("ordliste"));
        // The glossary takes the handed-over term into its search field.
        auto* glossary =
            qobject_cast<app::OrdlistePage*>(window.cachedPage(QStringLiteral("ordliste")));
        QCOMPARE(glossary->searchField()->text(), QStringLiteral("Blæksprutte (kortslutningssæt)"));
        // The term must not stay in the store once the page has it in its field, or it could be
        // picked up again on a later visit.
        QCOMPARE(fl::KeyValueStore::instance().get("ordliste_q", fl::JsonValue()).stringValue,
                 std::string());
    }

    void searchOnThePage() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* search = searchOf(window);
        app::SheetView* hits = viewOf(window, "homeHits");
        // isHidden() tells whether the frame itself is hidden, without regard to whether its
        // parents are on screen. That is the state the page controls.
        QVERIFY(hitsFrameOf(window)->isHidden());

        // A text of spaces counts as no query, so the frame stays away; a query without hits does
        // show it, with a message. Enter then has nothing to open and the window stays on the home
        // page.
        search->setText(QStringLiteral("   "));
        QVERIFY(hitsFrameOf(window)->isHidden());
        search->setText(QStringLiteral("xyzzy"));
        QVERIFY(!hitsFrameOf(window)->isHidden());
        QCOMPARE(hits->html(), std::string("<p class=\"hint\">Ingen resultater.</p>"));
        emit search->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));

        // The frame follows the height of its content while that is small; the checks below show
        // where this growth ends.
        const int oneLine = hitsFrameOf(window)->height();
        QVERIFY(oneLine < 100);

        // Many hits: the frame stops at 160 px and its content scrolls.
        search->setText(QStringLiteral("e"));
        QCOMPARE(QString::fromStdString(hits->html()).count(QStringLiteral("class=\"hchip\"")), 18);
        QCOMPARE(hitsFrameOf(window)->height(), 160);
        // The view is taller than the frame around it, so there is content left to scroll to and
        // the hits below the edge are not lost.
        QVERIFY(hits->height() > 160);

        // The formula named whole, before the transformer page that lists the word.
        search->setText(QStringLiteral("omsætningsforhold"));
        emit search->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("trR"));
        // Back home the search and its hits are still there.
        window.navigate(QStringLiteral("hjem"));
        QCOMPARE(search->text(), QStringLiteral("omsætningsforhold"));
        QVERIFY(!hitsFrameOf(window)->isHidden());

        search->setText(QStringLiteral("ohms lov"));
        emit search->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("ohm"));
    }

    void linksGoThroughTheWindow() {
        app::MainWindow window;
        // The signal is emitted as a click on the link would do it, so the route through the
        // window is tested without finding the link's place on the screen.
        emit viewOf(window, "homeTiles")->action(QStringLiteral("go:trafo"));
        QCOMPARE(window.currentPageId(), QStringLiteral("trafo"));
        window.navigate(QStringLiteral("hjem"));
        // No installation test has this id, yet the prefix alone is enough to open the test page.
        emit viewOf(window, "homeHits")->action(QStringLiteral("it:x"));
        QCOMPARE(window.currentPageId(), QStringLiteral("insttest"));
    }

    void showingTheHomePageFocusesItsSearch() {
        app::MainWindow window;
        window.show();
        window.activateWindow();
        // A widget has keyboard focus only while its window is active, so being shown is not
        // enough here. Leaving the home page and coming back then makes showing it the step that
        // moves the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.navigate(QStringLiteral("trafo"));
        window.navigate(QStringLiteral("hjem"));
        QVERIFY(searchOf(window)->hasFocus());
    }

    void themeRecoloursTheTiles() {
        app::MainWindow window;
        // Kept as a copy, because the palette changes with the theme and the old colour is needed
        // afterwards to show that it is gone.
        const std::string light = fl::palette().panel;
        window.setTheme(); // light → dark
        const std::string dark = fl::palette().panel;
        // If both themes had the same panel colour, the two checks below would contradict each
        // other; this gives the clearer failure.
        QVERIFY(light != dark);
        QVERIFY(tiles(window).contains(QString::fromStdString("bgcolor=\"" + dark + "\"")));
        QVERIFY(!tiles(window).contains(QString::fromStdString("bgcolor=\"" + light + "\"")));
    }

    void themeRecoloursTheHitChips() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        searchOf(window)->setText(QStringLiteral("ohms lov"));
        app::SheetView* hits = viewOf(window, "homeHits");
        const std::string light = fl::palette().chip;
        // Well over the few pixels that could have the colour by chance, so the chip's background
        // must really be drawn. It is the starting point for the zero below, which would otherwise
        // prove nothing.
        QVERIFY(pixelsOf(hits, light) > 100);
        window.setTheme(); // light → dark
        const std::string dark = fl::palette().chip;
        QVERIFY(light != dark);
        // Not one pixel may keep the light colour, so a chip left half repainted fails. Equal HTML
        // would not show this, as the colour only appears in the drawn picture.
        QCOMPARE(pixelsOf(hits, light), 0);
        QVERIFY(pixelsOf(hits, dark) > 100);
        // The hits themselves stay.
        QCOMPARE(searchOf(window)->text(), QStringLiteral("ohms lov"));
        QVERIFY(hits->html().find("go:ohm") != std::string::npos);
    }

    // Not a check: with AMPELORA_SHOT_DIR set, the home page in both themes.
    void screenshots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // The skip ends the test here, so an ordinary run writes no files.
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        setRecent({"kreds", "ohm", "trafo"});
        for (int mode : {1, 2}) {
            // The theme is set before the window is built, so the pictures show a window started
            // in that theme and not one that was switched over.
            app::setThemeMode(mode);
            app::MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Runs the event loop for a moment so that pending layout and painting are done before
            // the picture is taken. The same wait follows each change of the search text.
            QTest::qWait(300);
            QVERIFY(window.grab().save(
                QDir(dir).filePath(mode == 1 ? "home_light.png" : "home_dark.png")));
            const QString theme = mode == 1 ? "light" : "dark";
            QVERIFY(viewOf(window, "homeTiles")
                        ->grab()
                        .save(QDir(dir).filePath("home_tiles_" + theme + ".png")));
            searchOf(window)->setText(QStringLiteral("spænding"));
            QTest::qWait(300);
            QVERIFY(window.grab().save(
                QDir(dir).filePath(mode == 1 ? "home_search_light.png" : "home_search_dark.png")));
        }
        app::setThemeMode(1);
        {
            // The block destroys this window before the locks are set, so only the last window is
            // built with them.
            app::MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            searchOf(window)->setText(QStringLiteral("ohms lov"));
            QTest::qWait(300);
            QVERIFY(window.grab().save(QDir(dir).filePath("home_one_hit.png")));
        }
        // The teacher has closed the tools during a test.
        fl::settings().lockedFeatures = {"vaerktoj"};
        fl::settings().profile = "proeve";
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(viewOf(window, "homeTiles")->grab().save(QDir(dir).filePath("home_locked.png")));
    }
};

// Provides main() with the application object the widgets need. The class is declared in a source
// file, so the moc output has to be included below it, and its name must follow the name of this
// file.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
