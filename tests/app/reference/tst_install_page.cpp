/*
 * Drives the installation page through a real main window by clicking tabs and links, typing a
 * code and changing settings. Results are read from the page's widgets, from the key-value store
 * and from the HTML of its sheet view, which is often compared with the same section rendered
 * directly. Tests that need a stored tab or code write it before the window is made, since the
 * page starts from stored values. The store and the display state outlive a window, so the shell
 * fixture is reset before each test.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/json.h"
#include "core/palette.h"
#include "core/store.h"
#include "core/text_util.h"
#include "inst_fixture.h"
#include "reference/install_page.h"
#include "reference_fixture.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "theme/theme.h"

namespace {

// Id and title of the tabs. The id is stored under inst_tab and names the section to render; the
// title finds the button. Titles hold UTF-8 such as å, so they go through QString::fromUtf8.
const char* const kTabs[][2] = {
    {"farve", "Ledningsfarver"}, {"ip", "IP-koder"},       {"sym", "El-symboler"},
    {"plan", "Plantegning"},     {"sikring", "Sikringer"}, {"maal", "Måling"},
};

app::InstallPage* openInstallPage(app::MainWindow& window) {
    window.navigate(QStringLiteral("install"));
    return qobject_cast<app::InstallPage*>(window.cachedPage(QStringLiteral("install")));
}

// The ids whose tab is marked.
QStringList markedSections(app::InstallPage* page) {
    // A list, not a single id, so that two marked tabs or none show up as a difference in the
    // comparison.
    QStringList on;
    for (const auto& tab : kTabs) {
        QPushButton* b = insttest::button(page, QString::fromUtf8(tab[1]));
        // A missing button, or one of another class, gives a text no test expects, so the failure
        // names the tab instead of passing it off as unmarked.
        if (!b || b->property("class").toString() != QStringLiteral("tab"))
            return {QStringLiteral("missing ") + QString::fromUtf8(tab[1])};
        if (b->property("on").toBool())
            on << QString::fromUtf8(tab[0]);
    }
    return on;
}

// A section's sheet as a sheet view makes it.
std::string expected(const std::string& id, const std::string& code) {
    return app::buildSheet([&] { return app::InstallPage::renderSection(id, code); }).html;
}

std::string shown(app::InstallPage* page) {
    return page->sheetView()->html();
}

void clickTab(app::InstallPage* page, const char* title) {
    QTest::mouseClick(insttest::button(page, QString::fromUtf8(title)), Qt::LeftButton);
}

std::string fcOpt() {
    return shelltest::stored("fc_opt").dump();
}

} // namespace

class TestInstallPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void firstStartShowsTheColours() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::InstallPage* page = openInstallPage(window);
        QVERIFY(page);
        QCOMPARE(markedSections(page), QStringList{"farve"});
        QVERIFY(page->codeRowWidget()->isHidden());
        QCOMPARE(shown(page), expected("farve", "IP44"));
        QCOMPARE(insttest::storedText("inst_ip"), std::string("<none>"));
        QCOMPARE(insttest::storedText("inst_tab"), std::string("<none>"));

        clickTab(page, "IP-koder");
        QCOMPARE(markedSections(page), QStringList{"ip"});
        QVERIFY(!page->codeRowWidget()->isHidden());
        QCOMPARE(page->codeField()->text(), QStringLiteral("IP44"));
        QCOMPARE(page->codeField()->placeholderText(), QStringLiteral("fx IP44, IPX4 eller IP65"));
        QVERIFY(page->findChild<QLabel*>()); // the row's label
        QCOMPARE(insttest::storedText("inst_tab"), std::string("ip"));
        QCOMPARE(shown(page), expected("ip", "IP44"));

        // Typed text is stored as typed; reading it is the sheet's business.
        page->codeField()->clear();
        // The field was cleared first because it held IP44, and typed keys would be added to that.
        // The trailing space tells raw storage from trimmed storage.
        QTest::keyClicks(page->codeField(), QStringLiteral("ip 44 "));
        QCOMPARE(insttest::storedText("inst_ip"), std::string("ip 44 "));
        QCOMPARE(shown(page), expected("ip", "IP44"));

        // A new window reads both back.
        app::MainWindow again;
        // The first window is still alive, so what the second one shows has come through the
        // store, trailing space included.
        app::InstallPage* second = openInstallPage(again);
        QCOMPARE(markedSections(second), QStringList{"ip"});
        QCOMPARE(second->codeField()->text(), QStringLiteral("ip 44 "));
    }

    void digitRowSetsTheCode() {
        fl::KeyValueStore::instance().set("inst_tab", fl::JsonValue("ip"));
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::InstallPage* page = openInstallPage(window);
        // A digit row's link carries the whole code: with IP44 in force, the row for first digit 6
        // gives IP64, which goes to the field, the store and the sheet.
        QVERIFY(insttest::clickLink(page->sheetView(), QStringLiteral("ip:IP64")));
        QCOMPARE(page->codeField()->text(), QStringLiteral("IP64"));
        QCOMPARE(insttest::storedText("inst_ip"), std::string("IP64"));
        QCOMPARE(shown(page), expected("ip", "IP64"));

        // The same line again: the field holds it already, so nothing is stored or drawn.
        fl::KeyValueStore::instance().set("inst_ip", fl::JsonValue("marker"));
        // The spy starts after the store was changed by hand, so just the click can add to its
        // count. Had the click stored IP64 again, the marker would be gone.
        QSignalSpy drawn(page->sheetView(), &app::SheetView::contentChanged);
        QVERIFY(insttest::clickLink(page->sheetView(), QStringLiteral("ip:IP64")));
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(insttest::storedText("inst_ip"), std::string("marker"));
    }

    void deckButtonPointsTheCardsAtTheSection() {
        struct Case {
            const char* before; // fc_opt as JSON, "" for none
            const char* after;
        };
        // The link replaces deck, keeps other keys such as box and an existing mode, and adds mode
        // nf where there is none. A stored value that is no object, here an array or a string, is
        // dropped and a new object begun.
        const Case cases[] = {
            {"", R"({"deck":"inst:ip","mode":"nf"})"},
            {R"({"deck":"alle","mode":"fn"})", R"({"deck":"inst:ip","mode":"fn"})"},
            {R"({"deck":"alle","box":2})", R"({"box":2,"deck":"inst:ip","mode":"nf"})"},
            {"[1,2]", R"({"deck":"inst:ip","mode":"nf"})"},
            {"\"ip\"", R"({"deck":"inst:ip","mode":"nf"})"},
        };
        for (const Case& c : cases) {
            // init() runs once for the test function, not for each case, so the store is reset
            // here; otherwise a case would start from the options the previous one left.
            shell.reset();
            fl::KeyValueStore::instance().set("inst_tab", fl::JsonValue("ip"));
            if (*c.before) {
                fl::JsonValue v;
                QVERIFY(fl::parseJson(c.before, v));
                fl::KeyValueStore::instance().set("fc_opt", v);
            }
            app::MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            app::InstallPage* page = openInstallPage(window);
            QVERIFY(insttest::clickLink(page->sheetView(), QStringLiteral("cards:ip")));
            QCOMPARE(fcOpt(), std::string(c.after));
            QCOMPARE(window.currentPageId(), QStringLiteral("formelkort"));
        }
    }

    void fuseChipsOpenTheirPages() {
        fl::KeyValueStore::instance().set("inst_tab", fl::JsonValue("sikring"));
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::InstallPage* page = openInstallPage(window);
        QCOMPARE(markedSections(page), QStringList{"sikring"});
        QVERIFY(insttest::clickLink(page->sheetView(), QStringLiteral("go:instZs")));
        QCOMPARE(window.currentPageId(), QStringLiteral("instZs"));
        // The first link left the page, so it is opened again. The earlier pointer still serves
        // because the window keeps the page cached.
        openInstallPage(window);
        QVERIFY(insttest::clickLink(page->sheetView(), QStringLiteral("go:insttest")));
        QCOMPARE(window.currentPageId(), QStringLiteral("insttest"));
    }

    // An unknown tab id marks no tab but still shows a sheet, the symbols. The stored code is a
    // number rather than text, and the field falls back to IP44.
    void unknownStoredSectionShowsTheSymbols() {
        fl::KeyValueStore::instance().set("inst_tab", fl::JsonValue("xyz"));
        fl::KeyValueStore::instance().set("inst_ip", fl::JsonValue(7));
        app::MainWindow window;
        app::InstallPage* page = openInstallPage(window);
        QCOMPARE(markedSections(page), QStringList());
        QVERIFY(page->codeRowWidget()->isHidden());
        QCOMPARE(shown(page), expected("sym", ""));
        QCOMPARE(page->codeField()->text(), QStringLiteral("IP44"));
        clickTab(page, "Måling");
        QCOMPARE(markedSections(page), QStringList{"maal"});
        QCOMPARE(insttest::storedText("inst_tab"), std::string("maal"));
    }

    // The loop-impedance table follows the number format at once, the grid lines the theme.
    void settingsAndThemeRedraw() {
        fl::KeyValueStore::instance().set("inst_tab", fl::JsonValue("sikring"));
        app::MainWindow window;
        app::InstallPage* page = openInstallPage(window);
        // The 16 A row for characteristic B: 230 / (16 · 5) = 2.875.
        QVERIFY(fl::contains(shown(page), "<td>2,875 Ω</td>"));
        window.setDecimalComma(false);
        QVERIFY(fl::contains(shown(page), "<td>2.875 Ω</td>"));

        clickTab(page, "El-symboler");
        const std::string before = fl::palette().line;
        // Each call moves on to another theme; the loop runs until the dark palette is in force,
        // however many steps that takes.
        do
            window.setTheme();
        while (!fl::palette().dark);
        // Without this difference the next check could pass on a sheet that was never redrawn.
        QVERIFY(fl::palette().line != before);
        QVERIFY(fl::contains(shown(page), "border:1px solid " + fl::palette().line + "\""));
    }

    // On a laptop screen at 150 % the symbols go fewer to a row rather than hold the sheet wider
    // than its view, which would scroll sideways; also where the grid ends within the view and only
    // the card's padding right of it runs past (the floor-plan symbols).
    void symbolsKeepWithinTheView_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("textScale");
        for (const char* tab : {"El-symboler", "Plantegning"}) {
            QTest::addRow("%s, 910x480, text 100 %%", tab)
                << QString::fromUtf8(tab) << QSize(910, 480) << 1.0;
            QTest::addRow("%s, 926x480, text 130 %%", tab)
                << QString::fromUtf8(tab) << QSize(926, 480) << 1.3;
        }
    }
    void symbolsKeepWithinTheView() {
        QFETCH(QString, tab);
        QFETCH(QSize, size);
        QFETCH(double, textScale);
        // Set before the window is built, so the page is laid out at this scale from the start.
        app::setTextScale(textScale);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, size));
        app::InstallPage* page = openInstallPage(window);
        clickTab(page, tab.toUtf8().constData());
        app::SheetView* view = page->sheetView();
        apptest::settle();
        // An empty text means the sheet fits; any other text serves as the failure message.
        const QString wide = reftest::widerThanView(view);
        QVERIFY2(wide.isEmpty(), qPrintable(wide));
        shelltest::resetDisplayState();
    }
};

QTEST_MAIN(TestInstallPage)
#include "tst_install_page.moc"
