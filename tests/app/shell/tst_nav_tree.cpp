/*
 * Checks the navigation tree and its search field inside an app::MainWindow: menu contents, stored
 * open sections, search hits, keyboard use, theme, text size and scrolling. Tests type, click or
 * emit the widgets' signals, then read the tree back as lines of text or as the keys held in
 * Qt::UserRole. The window refills the same QTreeWidget when the page, search, settings or theme
 * change, so a test may keep the tree pointer but has to look its items up again. Settings, theme
 * mode and text scale live outside the window, which is why init() prepares them before each test.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>

#include "core/palette.h"
#include "shell/main_window.h"
#include "shell/nav_tree.h"
#include "shell_fixture.h"
#include "theme/theme.h"

namespace {

QTreeWidget* treeOf(const app::MainWindow& window) {
    return window.findChild<QTreeWidget*>(QStringLiteral("navTree"));
}

QLineEdit* searchOf(const app::MainWindow& window) {
    return window.findChild<QLineEdit*>(QStringLiteral("navSearch"));
}

// One line per item: sections with their arrow, pages indented under them.
QStringList dump(const QTreeWidget* tree) {
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree->topLevelItem(i);
        // Column 1 holds the arrow. The home item has none, so its line is the bare title: "⌂
        // Forside" against "VÆRKTØJER ▾".
        lines << (top->text(1).isEmpty() ? top->text(0) : top->text(0) + ' ' + top->text(1));
        // Pages are listed whether or not their section is expanded, so a section with ▸ still
        // shows its children in the dump. Levels below these are not read.
        for (int j = 0; j < top->childCount(); ++j)
            lines << QStringLiteral("  ") + top->child(j)->text(0);
    }
    return lines;
}

// Matches the whole heading in column 0, without the arrow and minding case. The null result for
// an absent heading is used by tests as proof that a section is gone. The item returned is good
// only until the tree is next refilled.
QTreeWidgetItem* section(const QTreeWidget* tree, const QString& title) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == title)
            return tree->topLevelItem(i);
    return nullptr;
}

// Reads the selection, which marks the page shown, and not the current item, which follows the
// keyboard. The two can differ, so the keyboard tests ask for currentItem() instead.
QStringList selectedKeys(const QTreeWidget* tree) {
    QStringList keys;
    for (const QTreeWidgetItem* item : tree->selectedItems())
        keys << item->data(0, Qt::UserRole).toString();
    return keys;
}

} // namespace

// A slot ending in _data fills a table, and Qt Test then runs the slot of the same name without
// that ending once per row, with init() before each row. QFETCH finds a column by its name, so the
// names must agree in both slots.
class TestNavTree : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    void init() {
        shell.reset();
        // As at every start of the program.
        fl::settings().lockedFeaturesLocal.insert("opgaver");
        // Mode 1 is the light theme. headingsFollowThemeAndTextSize relies on it: its one
        // setTheme() call has to land in the dark palette.
        app::setThemeMode(1);
    }

    void listsTheMenuWithThreeSectionsOpen() {
        app::MainWindow window;
        const QTreeWidget* tree = treeOf(window);
        // The full menu is compared in order, so a page that is added, moved or renamed has to be
        // changed here too.
        QCOMPARE(dump(tree), QStringList({
                                 "⌂ Forside",
                                 "UDREGNERE ▸",
                                 "  Udregnere – vælg emne",
                                 "KREDSLØB – JÆVNSTRØM ▸",
                                 "  Tegn et kredsløb",
                                 "  Kredsløb – fremgangsmåde",
                                 "KREDSLØB – VEKSELSTRØM ▸",
                                 "  Tegn et kredsløb",
                                 "  Kredsløb – fremgangsmåde",
                                 "VÆRKTØJER ▾",
                                 "  Transformer",
                                 "  Trefaset (stjerne / trekant)",
                                 "  Motor (mærkeplade)",
                                 "  Kompensering",
                                 "  Kabeldimensionering",
                                 "  Vekselstrømskreds (R, L, C i serie)",
                                 "  Modstande i serie / parallel",
                                 "  Vekselstrøm – interaktiv",
                                 "DIMENSIONERING ▸",
                                 "  Spændingsfald 1-faset",
                                 "  Spændingsfald 3-faset",
                                 "  Ik max (kortslutningsstrøm)",
                                 "  Ik min (kortslutningsstrøm)",
                                 "ØV DIG ▾",
                                 "  Øvelser",
                                 "  Tekstopgaver",
                                 "  Eksamen",
                                 "  Statistik",
                                 "  Opgaveark (PDF)",
                                 "  Formelkort",
                                 "HJÆLP OG OVERBLIK ▾",
                                 "  Formelfinder",
                                 "  Ordliste",
                                 "  Installation: farver, IP og symboler",
                                 "  Test af installation",
                                 "  Min formelsamling (PDF)",
                                 "  Gem og hent mine data",
                                 "SMÅVÆRKTØJER ▸",
                                 "  Lommeregner",
                                 "  Enhedsomregner",
                                 "  Modstandens farvekode",
                                 "  Energi og pris",
                                 "  Retvinklet trekant",
                                 "  Læg vektorer sammen",
                             }));
        // The arrow is mere text in column 1, so the real expansion is read as well; the three
        // sections found have to be the ones dumped with ▾ above.
        QStringList open;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->isExpanded())
                open << tree->topLevelItem(i)->text(0);
        QCOMPARE(open, QStringList({"VÆRKTØJER", "ØV DIG", "HJÆLP OG OVERBLIK"}));
        QCOMPARE(selectedKeys(tree), QStringList({"hjem"}));
        QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("hjem"));
        // A section's key is its id behind "sec:", which keeps it apart from page keys such as
        // "hjem" or "ikmin" in the same role.
        QCOMPARE(section(tree, "DIMENSIONERING")->data(0, Qt::UserRole).toString(),
                 QStringLiteral("sec:n_dim"));
        QCOMPARE(section(tree, "DIMENSIONERING")->child(3)->data(0, Qt::UserRole).toString(),
                 QStringLiteral("ikmin"));
        QCOMPARE(searchOf(window)->placeholderText(), QStringLiteral("Søg i formler…  (Ctrl+F)"));
    }

    // The kind of current is cut only in n_dc and n_ac, whose headings name it already, and only
    // as the tail of a title after a dash or comma. The same title under n_tools keeps it.
    void circuitLabelsDropTheirKind_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("dash, direct") << "n_dc"
                                      << "Tegn et kredsløb – jævnstrøm"
                                      << "Tegn et kredsløb";
        QTest::newRow("comma, alternating") << "n_ac"
                                            << "Kredsløb – fremgangsmåde, vekselstrøm"
                                            << "Kredsløb – fremgangsmåde";
        QTest::newRow("not at the end") << "n_dc"
                                        << "Vekselstrøm – interaktiv"
                                        << "Vekselstrøm – interaktiv";
        QTest::newRow("other section keeps it") << "n_tools"
                                                << "Tegn et kredsløb – jævnstrøm"
                                                << "Tegn et kredsløb – jævnstrøm";
        // An underscore in a title marks a subscript, and the label carries it as an HTML sub tag.
        QTest::newRow("subscripts") << "n_small"
                                    << "I_k max"
                                    << "I<sub>k</sub> max";
    }

    void circuitLabelsDropTheirKind() {
        QFETCH(QString, section);
        QFETCH(QString, title);
        QFETCH(QString, label);
        // navLabel() works on std::string; toStdString() and fromStdString() convert through
        // UTF-8, so the dash and the Danish letters survive the trip.
        QCOMPARE(QString::fromStdString(app::navLabel(section.toStdString(), title.toStdString())),
                 label);
    }

    void thePageShownOpensItsSection() {
        app::MainWindow window;
        window.navigate(QStringLiteral("kredsguideac"));
        const QTreeWidget* tree = treeOf(window);
        // Looked up after navigate(), since the page switch refills the tree and would leave an
        // earlier item pointer dangling.
        QTreeWidgetItem* ac = section(tree, "KREDSLØB – VEKSELSTRØM");
        QVERIFY(ac->isExpanded());
        QCOMPARE(ac->text(1), QStringLiteral("▾"));
        QCOMPARE(selectedKeys(tree), QStringList({"kredsguideac"}));
        QVERIFY(!section(tree, "KREDSLØB – JÆVNSTRØM")->isExpanded());
        // Opened in memory only; the store follows the next click on a section.
        QCOMPARE(shelltest::stored("navOpen").kind, fl::JsonValue::Null);
        window.navigate(QStringLiteral("hjem"));
        // Going back home does not fold the section again: the window goes on treating it as open
        // when it refills the tree.
        QVERIFY(section(treeOf(window), "KREDSLØB – VEKSELSTRØM")->isExpanded());
    }

    void storedOpenSections_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("open");
        // Stored values are laid over the defaults n_help, n_ov and n_tools. Here n_dim is added,
        // n_tools is taken out, n_help drops out because 3 is not a Bool, and n_ov, not mentioned,
        // keeps its default: n_dim and n_ov remain.
        QTest::newRow("object") << R"({"n_dim": true, "n_tools": false, "n_help": 3})"
                                << QStringList({"n_dim", "n_ov"});
        // A value that is no object is ignored as a whole, which leaves the three defaults.
        QTest::newRow("not an object") << "[true]" << QStringList({"n_help", "n_ov", "n_tools"});
        QTest::newRow("text") << "\"n_dim\"" << QStringList({"n_help", "n_ov", "n_tools"});
    }

    void storedOpenSections() {
        QFETCH(QString, json);
        QFETCH(QStringList, open);
        fl::JsonValue stored;
        QVERIFY(fl::parseJson(json.toStdString(), stored));
        QStringList got;
        // The expected lists are sorted by id and compared in order, so the result of
        // navOpenFrom() has to be iterated in that order too.
        for (const auto& [id, on] : app::navOpenFrom(stored))
            if (on)
                got << id;
        QCOMPARE(got, open);
    }

    void storedSectionsOpenInTheTree() {
        fl::JsonValue stored;
        QVERIFY(fl::parseJson(R"({"n_dim": true, "n_tools": false})", stored));
        // Stored before the window is constructed, as nothing later in the test asks the tree to
        // read the store again.
        fl::KeyValueStore::instance().set("navOpen", stored);
        app::MainWindow window;
        QVERIFY(section(treeOf(window), "DIMENSIONERING")->isExpanded());
        QVERIFY(!section(treeOf(window), "VÆRKTØJER")->isExpanded());
        // n_ov is missing from the stored object, so its section stays open by default.
        QVERIFY(section(treeOf(window), "ØV DIG")->isExpanded());
    }

    void clickingASectionTogglesAndStoresIt() {
        app::MainWindow window;
        QTreeWidget* tree = treeOf(window);
        QTreeWidgetItem* dim = section(tree, "DIMENSIONERING");
        // Emitting the signal by hand needs no shown window and no item geometry, unlike the real
        // mouse click further down.
        emit tree->itemClicked(dim, 0);
        QVERIFY(dim->isExpanded());
        QCOMPARE(dim->text(1), QStringLiteral("▾"));
        // One click writes the state of all eight sections, not just the one changed: the three
        // defaults and n_dim are true, the other four false.
        QCOMPARE(shelltest::stored("navOpen").dump(),
                 std::string(R"({"n_ac":false,"n_dc":false,"n_dim":true,"n_help":true,"n_ov":true,)"
                             R"("n_small":false,"n_tools":true,"n_udr":false})"));
        // Enter on the focused section acts as a click.
        tree->setCurrentItem(dim);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(!dim->isExpanded());
        QCOMPARE(dim->text(1), QStringLiteral("▸"));
        // The kind is checked as well as the value, so that a member that is absent or of another
        // kind cannot pass for a stored false.
        QCOMPARE(shelltest::stored("navOpen").member("n_dim").kind, fl::JsonValue::Bool);
        QVERIFY(!shelltest::stored("navOpen").member("n_dim").boolValue);
        // Toggling a section must not switch the page.
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));

        // A page item opens its page; the window rebuilds the tree with the page marked.
        window.show();
        // The click below needs real coordinates, and the item rectangles are dependable once the
        // window is laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Item views take mouse events on their viewport, and visualItemRect() is in viewport
        // coordinates. Child 2 of the tools is the motor page; its section is open by default, so
        // the item has a rectangle to hit.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(section(tree, "VÆRKTØJER")->child(2)).center());
        QCOMPARE(window.currentPageId(), QStringLiteral("motor"));
        QCOMPARE(selectedKeys(tree), QStringList({"motor"}));
        emit tree->itemClicked(tree->topLevelItem(0), 0);
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));
    }

    // Each row gives the text typed, the tree expected as dump() writes it, and the page that
    // Enter opens. The home item heads each list although it is no hit, and sections without a hit
    // are gone.
    void searchNarrowsTheTree_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("enter");
        // Blanks at the ends and case do not count. Two sections have a hit, and Enter takes the
        // upper one.
        QTest::newRow("blanks around, capitals")
            << "  PDF  "
            << QStringList({"⌂ Forside", "ØV DIG ▾", "  Opgaveark (PDF)", "HJÆLP OG OVERBLIK ▾",
                            "  Min formelsamling (PDF)"})
            << "opgaveark";
        // Ø has no ASCII lower case: both sides go through Unicode lower case.
        // Ø has no ASCII lower case: both sides go through Unicode lower case ("prøve", "støv").
        const QStringList ov = {"⌂ Forside",
                                "ØV DIG ▾",
                                "  Øvelser",
                                "  Tekstopgaver",
                                "  Eksamen",
                                "HJÆLP OG OVERBLIK ▾",
                                "  Installation: farver, IP og symboler",
                                "  Test af installation"};
        QTest::newRow("Danish capitals") << "ØV" << ov << "ovelser";
        QTest::newRow("Danish small letters") << "øv" << ov << "ovelser";
        // Among these hits only Kabeldimensionering has the word in its title; the others are
        // found through words that are not on display. DIMENSIONERING, closed by default, has to
        // open to show its hits.
        QTest::newRow("keywords open closed sections")
            << "kabel"
            << QStringList({"⌂ Forside", "VÆRKTØJER ▾", "  Kabeldimensionering", "DIMENSIONERING ▾",
                            "  Spændingsfald 1-faset", "  Spændingsfald 3-faset",
                            "  Ik max (kortslutningsstrøm)", "FORMLER ▾", "  Ledningsmodstand",
                            "  Spændingsfald (ΔU = I·RL)"})
            << "kabel";
        // Formulas that match follow the pages; Enter opens the first page, else formula.
        const QStringList ohm = {"⌂ Forside", "FORMLER ▾", "  Ohms lov",
                                 "  Modstand pr. fase (R = UF / IF)"};
        QTest::newRow("formulas only") << "ohm" << ohm << "ohm";
        QTest::newRow("formulas in capitals") << "  OHM " << ohm << "ohm";
        // Greek capitals fold like Danish ones; the symbols of a formula's quantities count.
        QTest::newRow("formula symbol")
            << "δu"
            << QStringList({"⌂ Forside", "FORMLER ▾", "  Spændingsfald (ΔU = I·RL)",
                            "  Spændingsfald (ΔU = U − UB)", "  Spændingsfald i procent"})
            << "vd1";
        // The page named comes first, before those that list the word among theirs.
        QTest::newRow("page named")
            << "Eksamen"
            << QStringList({"⌂ Forside", "ØV DIG ▾", "  Eksamen", "  Øvelser", "  Tekstopgaver"})
            << "eksamen";
        // Every word anywhere, in any order.
        QTest::newRow("words apart")
            << "reaktiv sin"
            << QStringList({"⌂ Forside", "FORMLER ▾", "  Reaktiv effekt (Q = U·I·sin φ)",
                            "  Reaktiv effekt (Q = UN·IN·√3·sin φ)",
                            "  Reaktiv effekt ud fra fasestørrelser (Q = 3·UF·IF·sin φ)"})
            << "Qac";
        // With nothing found the home item is left alone, and Enter falls back to it.
        QTest::newRow("no match") << "xyzzy" << QStringList({"⌂ Forside"}) << "hjem";
    }

    void searchNarrowsTheTree() {
        QFETCH(QString, query);
        QFETCH(QStringList, tree);
        QFETCH(QString, enter);
        app::MainWindow window;
        // No row expects to end on trafo, so starting there proves that Enter did navigate, also
        // in the row that ends on hjem.
        window.navigate(QStringLiteral("trafo"));
        searchOf(window)->setText(query);
        QCOMPARE(dump(treeOf(window)), tree);
        // Starts at 1 to pass over the home item, which has no children. Anything after it is a
        // heading with hits and has to be open, whatever its state in the menu.
        for (int i = 1; i < treeOf(window)->topLevelItemCount(); ++i)
            QVERIFY(treeOf(window)->topLevelItem(i)->isExpanded());
        emit searchOf(window)->returnPressed();
        QCOMPARE(window.currentPageId(), enter);
        // The search stays while its hit is open.
        QCOMPARE(searchOf(window)->text(), query);
    }

    void enterWithoutSearchOpensTheHomePage() {
        app::MainWindow window;
        // Leaves the home page first, as Enter would otherwise have no visible effect.
        window.navigate(QStringLiteral("trafo"));
        emit searchOf(window)->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));
    }

    void closedPagesAreLeftOut() {
        app::MainWindow window;
        // Trefaset closes one page of the tools and two of the dimensioning.
        fl::settings().lockedFeatures = {"ac_trefase"};
        // Changing the settings object tells nobody; this signal is what makes the window fill its
        // tree again.
        emit window.settingsChanged();
        QTreeWidget* tree = treeOf(window);
        // The tools have eight pages in the full menu, so one closed page leaves seven.
        QCOMPARE(section(tree, "VÆRKTØJER")->childCount(), 7);
        QCOMPARE(dump(tree).mid(dump(tree).indexOf("DIMENSIONERING ▸"), 3),
                 QStringList({"DIMENSIONERING ▸", "  Spændingsfald 1-faset",
                              "  Ik min (kortslutningsstrøm)"}));
        // A section whose pages are all closed goes with them.
        fl::settings().lockedFeatures = {"vaerktoj"};
        emit window.settingsChanged();
        QVERIFY(!section(tree, "VÆRKTØJER"));
        QVERIFY(!section(tree, "DIMENSIONERING"));
        // The full tree has nine top-level items, home and eight sections; two sections have gone.
        QCOMPARE(tree->topLevelItemCount(), 7);
        // Closed pages are not found either; the formulas named by the word come first.
        searchOf(window)->setText(QStringLiteral("spændingsfald"));
        QCOMPARE(dump(tree),
                 QStringList({"⌂ Forside", "FORMLER ▾", "  Spændingsfald (ΔU = I·RL)",
                              "  Spændingsfald (ΔU = U − UB)", "  Spændingsfald i procent",
                              "  EMK = klemmespænding + indre spændingsfald", "HJÆLP OG OVERBLIK ▾",
                              "  Test af installation"}));
        // Closed formulas neither.
        fl::settings().lockedFeatures = {"vaerktoj", "udregnere"};
        // The search text is still in the field, so the refill has to apply the new locks to the
        // filtered list, and FORMLER goes with its last hit.
        emit window.settingsChanged();
        QCOMPARE(dump(tree),
                 QStringList({"⌂ Forside", "HJÆLP OG OVERBLIK ▾", "  Test af installation"}));
    }

    void hoverShowsACutTitleWhole() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* tree = treeOf(window);
        window.navigate(QStringLiteral("ac"));
        // value(0) gives a null pointer for an empty selection, so the check below fails cleanly
        // where first() would be invalid.
        QTreeWidgetItem* item = tree->selectedItems().value(0);
        QVERIFY(item);
        const QString title = QStringLiteral("Vekselstrømskreds (R, L, C i serie)");
        QCOMPARE(item->text(0), title);
        const QRect rect = tree->visualItemRect(item);
        // The tooltip request is built by hand instead of waiting for the hover delay. It needs
        // the place twice: in viewport coordinates to find the item, and in global ones to place
        // the tip.
        QHelpEvent help(QEvent::ToolTip, rect.center(),
                        tree->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(tree->viewport(), &help);
        // The tip may appear a little after the event, so this polls instead of checking once.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title);
        // QToolTip is shared by the whole application, so a tip left open could be seen by the
        // next test.
        QToolTip::hideText();
    }

    void formulaHitsOpenTheirPage() {
        app::MainWindow window;
        QTreeWidget* tree = treeOf(window);
        searchOf(window)->setText(QStringLiteral("ohm"));
        QTreeWidgetItem* formulas = section(tree, "FORMLER");
        QVERIFY(formulas);
        QCOMPARE(formulas->child(0)->toolTip(0), QStringLiteral("Ohms lov"));
        // Opening the hit refills the tree, so the section is looked up again below before it is
        // used.
        emit tree->itemClicked(formulas->child(0), 0);
        QCOMPARE(window.currentPageId(), QStringLiteral("ohm"));
        // The open formula is marked among the hits.
        formulas = section(tree, "FORMLER");
        QCOMPARE(selectedKeys(tree), QStringList({"ohm"}));
        // Folding the hits away is not remembered with the menu's sections.
        emit tree->itemClicked(formulas, 0);
        QVERIFY(!formulas->isExpanded());
        QCOMPARE(formulas->text(1), QStringLiteral("▸"));
        QCOMPARE(shelltest::stored("navOpen").kind, fl::JsonValue::Null);
        // Without a search no formula is listed.
        searchOf(window)->clear();
        QVERIFY(!section(tree, "FORMLER"));
    }

    void studentSpellingsSymbolsAndNames() {
        // Pages by their keys, formulas by their ids, as the tree stores them.
        const auto keys = [](const QTreeWidget* tree) {
            // Goes through the children only, so the home item and the "sec:" keys of the headings
            // never get into the list.
            QStringList out;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                    out << tree->topLevelItem(i)->child(j)->data(0, Qt::UserRole).toString();
            return out;
        };
        // Each pair holds what is typed and the keys that must be among the hits; further hits and
        // their order do not matter. The spellings include "ae" for æ and a compound with a
        // hyphen.
        const std::pair<const char*, QStringList> cases[] = {
            {"HPFI", {"insttest", "instRe"}},
            {"jordfejlsafbryder", {"insttest", "instRe"}},
            {"Zs", {"insttest", "install", "instZs"}},
            {"Ia", {"instIa"}},
            {"XL", {"XL"}},
            {"spaendingsfald", {"kabel", "sf1", "sf3", "insttest"}},
            {"netvaerk", {"install"}},
            {"IP-kode", {"install"}},
        };
        app::MainWindow window;
        for (const auto& [typed, want] : cases) {
            // The same window serves the whole table: setText() replaces the last search, and the
            // tree is read afresh each time.
            searchOf(window)->setText(QString::fromUtf8(typed));
            const QStringList found = keys(treeOf(window));
            for (const QString& key : want)
                QVERIFY2(found.contains(key),
                         qPrintable(QString("%1: no %2 in %3").arg(typed, key, found.join(", "))));
        }
    }

    // A hit whose name holds every word typed comes first, and Enter opens it.
    void severalWordsFindTheNameThatHoldsThemAll() {
        app::MainWindow window;
        const auto lineOf = [](const QStringList& lines, const QString& part) {
            // Only indented lines count, so a heading cannot be taken for a hit. The result is the
            // index in the dump, or -1 if no line fits.
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(QStringLiteral("  ")) && lines[i].contains(part))
                    return i;
            return -1;
        };
        searchOf(window)->setText(QStringLiteral("effekt trefase"));
        QStringList lines = dump(treeOf(window));
        std::printf("effekt trefase:\n%s\n", qPrintable(lines.join('\n')));
        // contains() minds case here, so "Aktiv effekt" does not match inside "Reaktiv effekt" and
        // the two searches stay apart.
        const int active = lineOf(lines, QStringLiteral("Aktiv effekt"));
        const int reactive = lineOf(lines, QStringLiteral("Reaktiv effekt"));
        // Index 0 is the home item and -1 means not found, so a real hit is above 0.
        QVERIFY(active > 0);
        // The reactive formula may be missing altogether; if it is listed, it has to come later.
        QVERIFY2(reactive < 0 || active < reactive, qPrintable(lines.join(" | ")));
        // Enter opens the three-phase active power, not the apparent power.
        emit searchOf(window)->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("tfP"));

        searchOf(window)->setText(QStringLiteral("spænding fald"));
        lines = dump(treeOf(window));
        std::printf("spænding fald:\n%s\n", qPrintable(lines.join('\n')));
        QVERIFY2(lines.value(2).contains(QStringLiteral("Spændingsfald"), Qt::CaseInsensitive),
                 qPrintable(lines.join(" | ")));
        emit searchOf(window)->returnPressed();
        QCOMPARE(window.currentPageId(), QStringLiteral("sf1"));
    }

    void keysOfTheSearchField() {
        app::MainWindow window;
        window.show();
        window.activateWindow();
        // Focus and shortcuts work only in an active window, so exposure alone would not do here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit* search = searchOf(window);
        QTreeWidget* tree = treeOf(window);

        search->setText(QStringLiteral("motor"));
        // Ctrl+F gives the field the focus and selects its text, so the next key typed replaces
        // the old search.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(search->hasFocus());
        QCOMPARE(search->selectedText(), QStringLiteral("motor"));

        // A search is read from its first hit, the one Enter opens; the home item above it is
        // no hit.
        QVERIFY(!tree->currentItem());
        QTest::keyClick(search, Qt::Key_Down);
        QVERIFY(tree->hasFocus());
        QVERIFY(tree->currentItem());
        // Kept as a string, not as an item: opening the page refills the tree and the item goes
        // with it.
        const QString first = tree->currentItem()->data(0, Qt::UserRole).toString();
        QVERIFY(first != QLatin1String("hjem") && !first.startsWith(QLatin1String("sec:")));
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(window.currentPageId(), first);
        // The hit is now the page shown and the tree has been filled again, yet Down has to land
        // on the same item.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(), first);

        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(search->text().isEmpty());
        // Clearing the search brings back the whole menu: home and eight sections.
        QCOMPARE(tree->topLevelItemCount(), 9);
        // Without a search the list is read from its top.
        tree->setCurrentItem(nullptr);
        // With the current item cleared above, Down has to choose one itself; without a search
        // that is the home item, which a search passes over.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    }

    // On a low window with the tree scrolled down to a page far below, Down in the search field
    // brings the home item it makes current into the tree's view, where the student sees the
    // keys.
    void downFromTheSearchShowsTheItemWithTheKeys() {
        app::setTextScale(1.3);
        // A failed check returns from the function at once, so the larger text is undone by a
        // guard that runs on each way out.
        const auto normal = qScopeGuard([] { shelltest::resetDisplayState(); });
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1085, 578)));
        window.navigate(QStringLiteral("ovelser"));
        QTreeWidget* tree = treeOf(window);
        // The student has scrolled the tree down to the page's section.
        tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
        // Makes sure the tree really is scrolled; otherwise the home item would be in view from
        // the start and the last check would prove nothing.
        QVERIFY(tree->verticalScrollBar()->value() > 0);
        QLineEdit* search = searchOf(window);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Down);
        QVERIFY(tree->hasFocus());
        QVERIFY(tree->currentItem());
        const QRect place = tree->visualItemRect(tree->currentItem());
        // The rectangle is in viewport coordinates and has to fit in whole, so an item cut at the
        // edge fails.
        QVERIFY2(tree->viewport()->rect().contains(place),
                 qPrintable(QStringLiteral("%1 %2").arg(place.top()).arg(place.bottom())));
    }

    // The tree is made again on every page switch and every change of theme or text size; the
    // keyboard's item, and so its mark, stays where the keys left it.
    void theKeysKeepTheirItemAcrossARebuild() {
        app::MainWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTreeWidget* tree = treeOf(window);
        // This word matches a page under both circuit headings, so the tree holds two lines with
        // the same title and the test has to reach the second section by keys.
        searchOf(window)->setText(QStringLiteral("tegn"));
        QTest::keyClick(searchOf(window), Qt::Key_Down);
        QVERIFY(tree->hasFocus());
        QTreeWidgetItem* ac = section(tree, "KREDSLØB – VEKSELSTRØM");
        QVERIFY(ac && ac->childCount() > 0);
        // The key is read before Enter, while the item still exists; later comparisons use this
        // string.
        const QString page = ac->child(0)->data(0, Qt::UserRole).toString();
        // Presses Down until the wanted page is current. The limit of ten keeps a tree that never
        // gets there from looping forever, and the comparison after the loop then fails.
        for (int i = 0; i < 10 && tree->currentItem() != ac->child(0); ++i)
            QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem(), ac->child(0));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(window.currentPageId(), page);
        QVERIFY(tree->hasFocus());
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(), page);
        // Switches the theme and so refills the tree a second time, now without a page switch.
        window.setTheme();
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(), page);
        // Down goes on from there, not from the top.
        QTest::keyClick(tree, Qt::Key_Down);
        QVERIFY(tree->currentItem());
        QVERIFY(tree->currentItem()->data(0, Qt::UserRole).toString() != QLatin1String("hjem"));
    }

    void headingsFollowThemeAndTextSize() {
        app::MainWindow window;
        // Fetched again after each change below, as the refill replaces the items.
        QTreeWidgetItem* tools = section(treeOf(window), "VÆRKTØJER");
        QCOMPARE(tools->font(0).pointSizeF(), 8.5);
        QCOMPARE(tools->font(0).weight(), QFont::Bold);
        // The palette is read at the moment of the check, so the same comparison serves the light
        // colours here and the dark ones after the switch.
        QCOMPARE(tools->foreground(0).color(), QColor(QString::fromStdString(fl::palette().muted)));
        window.setTheme(); // light → dark
        QVERIFY(fl::palette().dark);
        tools = section(treeOf(window), "VÆRKTØJER");
        QCOMPARE(tools->foreground(0).color(), QColor(QString::fromStdString(fl::palette().muted)));
        QCOMPARE(tools->foreground(1).color(), QColor(QString::fromStdString(fl::palette().muted)));
        window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(2);
        // Index 2 of the box stands for a scale of 1.3, which makes the heading 8.5 · 1.3 = 11.05
        // points.
        QCOMPARE(section(treeOf(window), "VÆRKTØJER")->font(0).pointSizeF(), 8.5 * 1.3);
    }

    void scrolledTreeStaysInPlace() {
        app::MainWindow window;
        window.resize(1280, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* tree = treeOf(window);
        // setValue() is clamped to the maximum, so the position of 100 below can only be held if
        // the range goes beyond it.
        QVERIFY(tree->verticalScrollBar()->maximum() > 100);
        tree->verticalScrollBar()->setValue(100);
        window.navigate(QStringLiteral("trafo"));
        // Filling the tree again would normally put it back at the top; the window has to restore
        // the position.
        QCOMPARE(tree->verticalScrollBar()->value(), 100);
        // A page further down is scrolled into view.
        window.navigate(QStringLiteral("vec"));
        const QTreeWidgetItem* vec = tree->selectedItems().value(0);
        QVERIFY(vec);
        // Checks the middle of the line, so an item slightly cut at the edge still counts as in
        // view.
        QVERIFY(tree->viewport()->rect().contains(tree->visualItemRect(vec).center()));
        // Typing a search starts the list from its top.
        searchOf(window)->setText(QStringLiteral("e"));
        QCOMPARE(tree->verticalScrollBar()->value(), 0);
    }

    // Not a check: with AMPELORA_SHOT_DIR set, the window with a filtered tree in both themes,
    // and what the tree and the home page find for a student's spellings at both text sizes.
    void screenshots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // QSKIP returns from the test, so an ordinary run makes no windows here and writes no
        // files.
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        for (int mode : {1, 2}) {
            app::setThemeMode(mode);
            app::MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.navigate(QStringLiteral("sf1"));
            searchOf(window)->setText(QStringLiteral("spænding"));
            // Runs the event loop for a while, so that pending layout and painting are done before
            // the picture is taken.
            QTest::qWait(300);
            // save() returns false if the file cannot be written, for instance into a folder that
            // does not exist, and the test then fails.
            QVERIFY(window.grab().save(QDir(dir).filePath(mode == 1 ? "nav_filtered_light.png"
                                                                    : "nav_filtered_dark.png")));
        }
        for (int mode : {1, 2})
            for (double scale : {1.0, 1.3}) {
                // Scale and theme are set before the window is made, so it is built with them. The
                // two loops give four pictures, from student_search_light_100.png to
                // student_search_dark_130.png.
                app::setTextScale(scale);
                app::setThemeMode(mode);
                app::MainWindow window;
                window.resize(1280, 860);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                window.navigate(QStringLiteral("hjem"));
                searchOf(window)->setText(QStringLiteral("spaendingsfald"));
                // The field is looked up once the home page is open; if it is not found, the
                // picture is taken without a search there.
                if (auto* home = window.findChild<QLineEdit*>(QStringLiteral("homeSearch")))
                    home->setText(QStringLiteral("HPFI"));
                QTest::qWait(300);
                QVERIFY(window.grab().save(QDir(dir).filePath(QString("student_search_%1_%2.png")
                                                                  .arg(mode == 1 ? "light" : "dark")
                                                                  .arg(int(scale * 100)))));
            }
        // Both values belong to the process and not to a window, so they would otherwise stay as
        // the last round left them.
        app::setTextScale(1.0);
        app::setThemeMode(0);
    }
};

QTEST_MAIN(TestNavTree)
#include "tst_nav_tree.moc"
