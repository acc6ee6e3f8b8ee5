/*
 * Makes pages by id through app::makePage and checks their class, their ownership and the texts
 * they show. Pages from the factory have no parent and belong to the test, while pages reached
 * through navigate and cachedPage stay with the window. For the lock page the tests first write
 * the store or fl::settings(), then open the page and read its message. Text scale and theme are
 * shared by the whole process as well, so the tests that change them set them back at the end.
 */
#include <algorithm>
#include <memory>
#include <optional>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "circuit/kreds_page.h"
#include "core/settings.h"
#include "core/store.h"
#include "learn/eksamen_page.h"
#include "learn/formelkort_page.h"
#include "learn/opgaveark_page.h"
#include "learn/opgaver_page.h"
#include "learn/ovelser_page.h"
#include "learn/statistik_page.h"
#include "learn/tekst_page.h"
#include "loopback_server.h"
#include "pages/formula_page.h"
#include "pages/home_page.h"
#include "pages/home_sheet.h"
#include "pages/locked_page.h"
#include "pages/placeholder_page.h"
#include "pages/result_area.h"
#include "painted_letters.h"
#include "reference/data_page.h"
#include "reference/finder_page.h"
#include "reference/install_page.h"
#include "reference/insttest_page.h"
#include "reference/minform_page.h"
#include "reference/ordliste_page.h"
#include "server/class_settings.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell_fixture.h"
#include "theme/theme.h"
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
#include "widgets/card.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

// A page from makePage goes into a unique_ptr, whereas a pointer from cachedPage is only borrowed
// and must not be deleted. The window is declared before the pages made for it, so it is destroyed
// after them.
class TestPageFactory : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    // Locks, profile and stored keys set by one test or data row would otherwise decide which page
    // or text the next one sees.
    void init() { shell.reset(); }

    void knowsEveryPageId() {
        // In alphabetical order, and compared with its order. A new page id needs an entry here
        // and a branch in the chain below.
        const std::vector<std::string> want = {
            "ac",         "acdemo",       "calc",         "eksamen",  "energi",  "enheder",
            "farve",      "finder",       "formelkort",   "hjem",     "ikmax",   "ikmin",
            "install",    "insttest",     "kabel",        "komp",     "kreds",   "kredsac",
            "kredsguide", "kredsguideac", "laast",        "minedata", "minform", "motor",
            "opgaveark",  "opgaver",      "ordliste",     "ovelser",  "res",     "sf1",
            "sf3",        "statistik",    "tekstopgaver", "trafo",    "trefase", "tri",
            "udregnere",  "vec"};
        QCOMPARE(app::pageIds(), want);
        app::MainWindow window;
        for (const std::string& id : want) {
            std::unique_ptr<app::Page> page(app::makePage(id, &window));
            QVERIFY2(page, id.c_str());
            // Without a parent, the unique_ptr is the sole owner and the page goes at the end of
            // each turn.
            QVERIFY(!page->parent());
            // One branch for each page class. The prefix test on kreds takes in kreds, kredsac,
            // kredsguide and kredsguideac, and an id that matches no branch fails by name at the
            // end. dynamic_cast does not need Q_OBJECT in the class, as qobject_cast does.
            if (id == "laast")
                QVERIFY(qobject_cast<app::LockedPage*>(page.get()));
            else if (id == "hjem")
                QVERIFY(qobject_cast<app::HomePage*>(page.get()));
            else if (id == "trafo")
                QVERIFY(qobject_cast<app::TrafoPage*>(page.get()));
            else if (id == "ac")
                QVERIFY(qobject_cast<app::AcPage*>(page.get()));
            else if (id == "res")
                QVERIFY(qobject_cast<app::ResPage*>(page.get()));
            else if (id == "tri")
                QVERIFY(qobject_cast<app::TriPage*>(page.get()));
            else if (id == "komp")
                QVERIFY(qobject_cast<app::KompPage*>(page.get()));
            else if (id == "vec")
                QVERIFY(qobject_cast<app::VecPage*>(page.get()));
            else if (id.rfind("kreds", 0) == 0)
                QVERIFY(qobject_cast<app::KredsPage*>(page.get()));
            else if (id == "trefase")
                QVERIFY(qobject_cast<app::TrefasePage*>(page.get()));
            else if (id == "motor")
                QVERIFY(qobject_cast<app::MotorPage*>(page.get()));
            else if (id == "kabel")
                QVERIFY(qobject_cast<app::KabelPage*>(page.get()));
            else if (id == "sf1" || id == "sf3")
                QVERIFY(qobject_cast<app::DropPage*>(page.get()));
            else if (id == "ikmax")
                QVERIFY(qobject_cast<app::IkmaxPage*>(page.get()));
            else if (id == "ikmin")
                QVERIFY(qobject_cast<app::IkminPage*>(page.get()));
            else if (id == "finder" || id == "udregnere")
                QVERIFY(qobject_cast<app::FinderPage*>(page.get()));
            else if (id == "ordliste")
                QVERIFY(qobject_cast<app::OrdlistePage*>(page.get()));
            else if (id == "minform")
                QVERIFY(qobject_cast<app::MinformPage*>(page.get()));
            else if (id == "minedata")
                QVERIFY(qobject_cast<app::DataPage*>(page.get()));
            else if (id == "ovelser")
                QVERIFY(qobject_cast<app::OvelserPage*>(page.get()));
            else if (id == "tekstopgaver")
                QVERIFY(qobject_cast<app::TekstPage*>(page.get()));
            else if (id == "eksamen")
                QVERIFY(dynamic_cast<app::EksamenPage*>(page.get()));
            else if (id == "acdemo")
                QVERIFY(qobject_cast<app::AcDemoPage*>(page.get()));
            else if (id == "calc")
                QVERIFY(qobject_cast<app::CalcPage*>(page.get()));
            else if (id == "energi")
                QVERIFY(qobject_cast<app::EnergiPage*>(page.get()));
            else if (id == "enheder")
                QVERIFY(qobject_cast<app::EnhederPage*>(page.get()));
            else if (id == "farve")
                QVERIFY(qobject_cast<app::FarvePage*>(page.get()));
            else if (id == "install")
                QVERIFY(qobject_cast<app::InstallPage*>(page.get()));
            else if (id == "insttest")
                QVERIFY(qobject_cast<app::InstTestPage*>(page.get()));
            else if (id == "statistik")
                QVERIFY(dynamic_cast<app::StatistikPage*>(page.get()));
            else if (id == "formelkort")
                QVERIFY(qobject_cast<app::FormelkortPage*>(page.get()));
            else if (id == "opgaveark")
                QVERIFY(qobject_cast<app::OpgavearkPage*>(page.get()));
            else if (id == "opgaver")
                QVERIFY(qobject_cast<app::OpgaverPage*>(page.get()));
            else
                QFAIL(id.c_str());
        }
    }

    // Every index and exponent in the labels of every page (hints, descriptions, symbols) at
    // 100 % and 130 % text: painted no smaller than the smallest letter a formula may shrink
    // to, and a label that holds one keeps one spacing between its lines.
    void labelScriptsReadAtEveryTextSize() {
        // A copy, so that one formula page can be added to the fixed ids.
        std::vector<std::string> ids = app::pageIds();
        // Every formula page is the same class: the first whose symbols carry indices.
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            if (std::any_of(entry.vars.begin(), entry.vars.end(), [](const fl::FormulaVar& v) {
                    // An underscore in a symbol marks an index, which the label shows as <sub>
                    // markup.
                    return v.symbol.find('_') != std::string::npos;
                })) {
                ids.push_back(entry.id);
                break;
            }
        // Faults are gathered instead of stopping at the first, so one run names every label that
        // needs work.
        QStringList faults;
        // Guards against an empty pass: if no label with an index or exponent were found, there
        // would be no faults either.
        int scripted = 0;
        app::MainWindow window;
        // All pages stay alive through both scales, because the switch on existing pages is part
        // of what is tested.
        std::vector<std::unique_ptr<app::Page>> pages;
        for (const std::string& id : ids) {
            pages.emplace_back(app::makePage(id, &window));
            // The pages are never shown, so the style has to be applied by hand before their fonts
            // can be measured.
            pages.back()->ensurePolished();
        }
        // Made at 100 %, the pages then follow a switch to 130 % as the settings make it.
        for (const double scale : {1.0, 1.3}) {
            // On the first turn the scale is normally 1.0 already and the pages are measured as
            // made. The second turn changes it and applies the theme again, which passes the new
            // size on to them.
            if (scale != app::textScale()) {
                app::setTextScale(scale);
                app::applyTheme();
            }
            // Read again for each scale, after the switch.
            const double least = app::smallestLetterAllowed();
            for (std::size_t p = 0; p < ids.size(); ++p) {
                const std::string& id = ids[p];
                for (QLabel* label : pages[p]->findChildren<QLabel*>()) {
                    const QString text = label->text();
                    // A label without a text document of its own has no laid-out lines to measure
                    // and is skipped.
                    auto* document = label->findChild<QTextDocument*>();
                    // What the page shows; a hidden part follows a switch when it is shown.
                    if (!document || !label->isVisibleTo(pages[p].get()) ||
                        (!text.contains(QLatin1String("<sub")) &&
                         !text.contains(QLatin1String("<sup"))))
                        continue;
                    // Counts at both scales, so a label is counted twice if it is visible in both
                    // rounds.
                    ++scripted;
                    label->sizeHint(); // its text laid out as it is shown
                    // Names the page and scale in a fault, for example "trafo at 130 %".
                    const QString where = QStringLiteral("%1 at %2 %")
                                              .arg(QString::fromStdString(id))
                                              .arg(scale * 100);
                    const lettertest::Smallest smallest =
                        lettertest::smallestLetter(document, {}, where);
                    // The margin of 0.01 px keeps rounding from being reported: with a least size
                    // of 8 px, 7.995 passes and 7.98 does not.
                    if (smallest.pixels < least - 0.01)
                        faults << QStringLiteral("%1: %2 px, least %3 px")
                                      .arg(smallest.where)
                                      .arg(smallest.pixels)
                                      .arg(least, 0, 'f', 2);
                    // Each block is one paragraph. Spacing is compared only within a block, so a
                    // gap between paragraphs does not count as uneven.
                    for (QTextBlock block = document->begin(); block.isValid();
                         block = block.next()) {
                        const QTextLayout* layout = block.layout();
                        std::vector<double> pitches;
                        // The baseline is the top of the line plus its ascent. Measuring there
                        // rather than at the tops shows the distance the eye sees between rows of
                        // letters.
                        const auto baseline = [layout](int i) {
                            return layout->lineAt(i).y() + layout->lineAt(i).ascent();
                        };
                        // Starts at the second line, since a pitch needs the line before it. A
                        // block of one line gives no pitches.
                        for (int i = 1; layout && i < layout->lineCount(); ++i)
                            pitches.push_back(baseline(i) - baseline(i - 1));
                        const auto [low, high] =
                            std::minmax_element(pitches.begin(), pitches.end());
                        // The empty check must come first: for an empty list both iterators are
                        // the end and must not be read. Baselines at 12, 30 and 51 give pitches of
                        // 18 and 21, 3 px apart, and are reported; 12, 30 and 48.5 give 18 and
                        // 18.5, and pass.
                        if (!pitches.empty() && *high - *low > 1)
                            faults << QStringLiteral("%1: baselines %2 to %3 px apart in \"%4\"")
                                          .arg(where)
                                          .arg(*low)
                                          .arg(*high)
                                          .arg(block.text().left(60));
                    }
                }
            }
        }
        // Set back before the checks, since a failing QVERIFY leaves the function at once and the
        // next tests would run at 130 %.
        app::setTextScale(1.0);
        app::applyTheme();
        QVERIFY(scripted > 0);
        // One line for each fault in the log; the failure message below joins them all into one.
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The factory matches whole ids only. "find" is the start of finder and "udregner" lacks one
    // letter of udregnere, yet neither is completed.
    void otherTextsMakeNoPage_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("capitals") << "HJEM";
        QTest::newRow("leading blank") << " hjem";
        QTest::newRow("finder misspelt") << "find";
        QTest::newRow("udregnere misspelt") << "udregner";
    }

    void otherTextsMakeNoPage() {
        QFETCH(QString, id);
        app::MainWindow window;
        // The factory answers an unknown id with null. Falling back to the home page is left to
        // the window's navigate.
        QVERIFY(!app::makePage(id.toStdString(), &window));
    }

    void everyCallMakesANewPage() {
        app::MainWindow window;
        // Both pages are alive at the same time, so different addresses really mean different
        // objects. Keeping a page for reuse is the window's task, not the factory's.
        std::unique_ptr<app::Page> first(app::makePage("trafo", &window));
        std::unique_ptr<app::Page> second(app::makePage("trafo", &window));
        QVERIFY(first && second && first != second);
    }

    void placeholdersSaySoInDanish() {
        app::MainWindow window;
        // Made directly, because the factory gives statistik a page class of its own.
        std::unique_ptr<app::Page> page(new app::PlaceholderPage(&window, "statistik"));
        bool said = false;
        // The notice may stand in any of the labels, so one that begins with it is enough.
        for (QLabel* label : page->findChildren<QLabel*>())
            said = said ||
                   label->text().startsWith(QStringLiteral("Denne side er ikke færdig endnu."));
        QVERIFY(said);
    }

    void lockPageWithoutAKnownArea() {
        app::MainWindow window;
        // An area the catalogue does not know. It has to be stored before the page is made, as the
        // page reads it while filling its message, which then falls back to "Denne funktion".
        fl::KeyValueStore::instance().set("locked_feature", fl::JsonValue("ingen-saadan"));
        std::unique_ptr<app::Page> page(app::makePage("laast", &window));
        auto* locked = qobject_cast<app::LockedPage*>(page.get());
        QVERIFY(locked);
        // Filled before it is first shown.
        QCOMPARE(locked->messageLabel()->text(),
                 QStringLiteral("<b>Denne funktion</b> er slået fra.<br><br>Det er din lærer, der "
                                "bestemmer, hvilke dele af programmet der er åbne – fx under en "
                                "prøve. Låsen er gemt på denne computer, men der er ikke sat "
                                "nogen klasseserver op, så læreren kan ikke slå funktionen til "
                                "igen herfra, og »Opdatér« kan ikke hente nye indstillinger. Du "
                                "kan selv fjerne lærerens låse med knappen herunder. Programmet "
                                "er ikke i stykker."));
        bool heading = false;
        // The heading is a label apart from the message, so it is looked for by its text.
        for (QLabel* label : locked->findChildren<QLabel*>())
            heading = heading || label->text() == QStringLiteral("Slået fra af din lærer");
        QVERIFY(heading);
    }

    // A lock lifts where a class server can send the teacher's word; with none, the page says
    // so and lifts the stored lock itself, for good.
    void lockPageSaysWhatLiftsTheLock_data() {
        // The flag is also the expected answer: the checks below compare each text with server or
        // with its opposite.
        QTest::addColumn<bool>("server");
        QTest::newRow("class server") << true;
        QTest::newRow("no class server") << false;
    }

    void lockPageSaysWhatLiftsTheLock() {
        QFETCH(bool, server);
        // Only one row has a server. Declared out here, it lives until the test ends and not just
        // to the end of the if block.
        std::optional<shelltest::LoopbackServer> classServer;
        if (server) {
            // The content of the answers does not matter, so each request gets a default one. What
            // counts is that a class server is set up.
            classServer.emplace(
                [](const shelltest::HttpRequest&) { return shelltest::HttpAnswer(); });
            classServer->pointClients();
        }
        // The policy in its stored form, {"locked":["vaerktoj"],"profile":"proeve"}. It goes
        // through the store and not straight into the settings, because the unlock button must
        // clear both.
        fl::JsonValue policy = fl::JsonValue::makeObject();
        policy["locked"] = fl::JsonValue::makeArray();
        policy["locked"].asArray().emplace_back("vaerktoj");
        policy["profile"] = "proeve";
        fl::KeyValueStore::instance().set(app::policyStoreKey, policy);
        // Carries the stored lock over into fl::settings(), where navigate finds it.
        app::applyStoredPolicy();
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        QCOMPARE(window.currentPageId(), QStringLiteral("laast"));
        app::Page* page = window.cachedPage(QStringLiteral("laast"));
        const QString text = qobject_cast<app::LockedPage*>(page)->messageLabel()->text();
        QCOMPARE(text.contains(QStringLiteral("når læreren slår den til igen, og du trykker "
                                              "»Opdatér«")),
                 server);
        QCOMPARE(text.contains(QStringLiteral("der er ikke sat nogen klasseserver op")), !server);
        auto* unlock = page->findChild<QPushButton*>(QStringLiteral("unlock"));
        QVERIFY(unlock);
        // The button exists in both rows and is merely hidden when there is a server. isVisibleTo
        // answers for the page as if it were shown, so the window can stay closed.
        QCOMPARE(unlock->isVisibleTo(page), !server);
        // The home page promises the same.
        window.navigate(QStringLiteral("hjem"));
        const QString home = QString::fromStdString(app::homeTilesHtml());
        QCOMPARE(home.contains(QStringLiteral("du trykker »Opdatér«")), server);
        QCOMPARE(home.contains(QStringLiteral("ikke sat nogen klasseserver op")), !server);
        // The rest is about lifting the lock on this computer, which is offered only without a
        // server.
        if (server)
            return;

        // The home page was opened in between, so the student is blocked once more before pressing
        // the button.
        window.navigate(QStringLiteral("trafo"));
        window.cachedPage(QStringLiteral("laast"))
            ->findChild<QPushButton*>(QStringLiteral("unlock"))
            ->click();
        // Unlocking goes straight on to the page that was blocked, not to the home page.
        QCOMPARE(window.currentPageId(), QStringLiteral("trafo"));
        QVERIFY(fl::settings().lockedFeatures.empty());
        // Gone from the store too: the next start does not lock it again.
        app::applyStoredPolicy();
        // Had the policy stayed in the store, applying it again would have brought the lock back.
        QVERIFY(fl::settings().lockedFeatures.empty());
        // The default passed in is Null, so a Null result is what a removed key gives.
        QVERIFY(fl::KeyValueStore::instance().get(app::policyStoreKey, fl::JsonValue()).kind ==
                fl::JsonValue::Null);
    }

    void lockPageLeadsHome() {
        app::MainWindow window;
        // The lock page can be opened by its own id with nothing locked.
        window.navigate(QStringLiteral("laast"));
        QCOMPARE(window.currentPageId(), QStringLiteral("laast"));
        auto* button = window.cachedPage(QStringLiteral("laast"))
                           ->findChild<QPushButton*>(QStringLiteral("home"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Til forsiden"));
        button->click();
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));
    }

    void formulaIdsMakeAPageEach() {
        app::MainWindow window;
        // Every formula in the catalogue is tried, so a new entry is covered without a change
        // here.
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            std::unique_ptr<app::Page> page(app::makePage(entry.id, &window));
            auto* formulaPage = qobject_cast<app::FormulaPage*>(page.get());
            QVERIFY2(formulaPage, entry.id.c_str());
            // Compares addresses: the page points at the catalogue entry itself and not at a copy,
            // so the entry has to outlive the page.
            QCOMPARE(formulaPage->formula(), &entry);
            QVERIFY(!page->parent());
        }
        std::unique_ptr<app::Page> first(app::makePage("ohm", &window));
        std::unique_ptr<app::Page> second(app::makePage("ohm", &window));
        // Formula pages are no exception: the same id twice gives two pages.
        QVERIFY(first != second);
    }

    // The start column is the expected first sentence. The profile stands in brackets when the
    // page knows a name for it; an empty or unknown one leaves the brackets out altogether.
    void lockPageNamesAreaAndProfile_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("start");
        QTest::newRow("no profile") << "vaerktoj"
                                    << ""
                                    << "<b>Værktøjer</b> er slået fra.";
        QTest::newRow("proeve") << "vaerktoj"
                                << "proeve"
                                << "<b>Værktøjer</b> er slået fra (profil: Prøve).";
        QTest::newRow("hjemme") << "calc"
                                << "hjemme"
                                << "<b>Lommeregner</b> er slået fra (profil: Hjemmearbejde).";
        QTest::newRow("jaevnstrom") << "calc"
                                    << "jaevnstrom"
                                    << "<b>Lommeregner</b> er slået fra (profil: Kun jævnstrøm).";
        QTest::newRow("egen") << "calc"
                              << "egen"
                              << "<b>Lommeregner</b> er slået fra (profil: Egen).";
        // The raw text ukendt must not reach the student.
        QTest::newRow("unknown profile") << "calc"
                                         << "ukendt"
                                         << "<b>Lommeregner</b> er slået fra.";
        QTest::newRow("no area") << ""
                                 << ""
                                 << "<b>Denne funktion</b> er slået fra.";
    }

    void lockPageNamesAreaAndProfile() {
        QFETCH(QString, area);
        QFETCH(QString, profile);
        QFETCH(QString, start);
        // The row without an area leaves the key unset instead of storing an empty text.
        if (!area.isEmpty())
            fl::KeyValueStore::instance().set("locked_feature", fl::JsonValue(area.toStdString()));
        fl::settings().profile = profile.toStdString();
        app::MainWindow window;
        std::unique_ptr<app::Page> page(app::makePage("laast", &window));
        const QString text = qobject_cast<app::LockedPage*>(page.get())->messageLabel()->text();
        // Adding the start of the next paragraph ties down the end of the first sentence too, so
        // nothing extra can slip in behind it unnoticed.
        QVERIFY2(text.startsWith(start + QStringLiteral("<br><br>Det er din lærer")),
                 qPrintable(text));
    }

    void lockPageFollowsTheLatestBlock() {
        app::MainWindow window;
        fl::settings().lockedFeatures = {"vaerktoj", "calc"};
        window.navigate(QStringLiteral("trafo"));
        // This pointer is used again after the second block. The window keeps one lock page, so
        // its message has to be rewritten at each block; filled only when made, it would still
        // name Værktøjer for calc.
        auto* locked = qobject_cast<app::LockedPage*>(window.cachedPage(QStringLiteral("laast")));
        QVERIFY(locked->messageLabel()->text().startsWith(QStringLiteral("<b>Værktøjer</b>")));
        window.navigate(QStringLiteral("calc"));
        QVERIFY(locked->messageLabel()->text().startsWith(QStringLiteral("<b>Lommeregner</b>")));
    }

    // Not a check: with AMPELORA_SHOT_DIR set, what a student sees with no class server (the
    // lock page, the statistics notice), the searches that put the named page first and a sheet
    // in step mode with its results held back, in both themes at both text sizes.
    void screenshots() {
        // Skipped unless the variable is set, so ordinary test runs write no files.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        // Mode 1 is light and mode 2 dark. With two text sizes each, that makes four rounds of
        // pictures.
        for (int mode : {1, 2})
            for (double scale : {1.0, 1.3}) {
                app::setTextScale(scale);
                app::setThemeMode(mode);
                // Keeps the rounds apart in the file names, from light_100 to dark_130.
                const QString tag =
                    QStringLiteral("%1_%2").arg(mode == 1 ? "light" : "dark").arg(int(scale * 100));
                const auto shot = [&](QWidget& w, const char* name) {
                    // Runs the event loop for a moment, so that pending layout and painting is
                    // done before the window is grabbed.
                    QTest::qWait(200);
                    QVERIFY(w.grab().save(QDir(dir).filePath(QString(name) + "_" + tag + ".png")));
                };
                fl::settings().lockedFeatures = {"vaerktoj"};
                fl::settings().profile = "proeve";
                fl::KeyValueStore::instance().set("class_stats", fl::JsonValue(true));
                // Made after the scale, theme and locks are set and destroyed at the end of the
                // round, so no page is carried over from one theme or size to the next.
                app::MainWindow window;
                window.resize(900, 700);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                // The area is locked, so this brings up the lock page and the trafo page is not
                // made yet.
                window.navigate(QStringLiteral("trafo"));
                shot(window, "lock_no_server");
                window.navigate(QStringLiteral("hjem"));
                shot(window, "home_locked_no_server");
                window.navigate(QStringLiteral("statistik"));
                shot(window, "stats_no_server");
                fl::settings().lockedFeatures.clear();
                // The window is already open when the locks are cleared, so it is told to take up
                // the changed settings.
                window.applyPolicy();
                window.navigate(QStringLiteral("hjem"));
                window.findChild<QLineEdit*>(QStringLiteral("homeSearch"))
                    ->setText(QStringLiteral("PE"));
                shot(window, "home_search_pe");
                window.findChild<QLineEdit*>(QStringLiteral("navSearch"))
                    ->setText(QStringLiteral("Eksamen"));
                shot(window, "nav_search_eksamen");
                // Emptied so that the hits do not stay in the pictures that follow.
                window.findChild<QLineEdit*>(QStringLiteral("navSearch"))->clear();
                window.navigate(QStringLiteral("ordliste"));
                auto* glossary =
                    qobject_cast<app::OrdlistePage*>(window.cachedPage(QStringLiteral("ordliste")));
                // Typed into the glossary's own field, which is separate from the search fields of
                // the home page and the navigation.
                glossary->searchField()->setText(QStringLiteral("RCD"));
                shot(window, "glossary_rcd");
                // Switched on before trafo is opened. The page was blocked earlier in the round,
                // so it is made here for the first time, with step mode already on.
                window.setStepMode(true);
                window.navigate(QStringLiteral("trafo"));
                app::Page* trafo = window.cachedPage(QStringLiteral("trafo"));
                // The keys are the ones Card::field looks fields up by, so they have to match
                // those of the trafo page.
                const std::pair<const char*, const char*> typed[] = {
                    {"U_P", "230"}, {"U_S", "23"}, {"S", "100"}};
                // findChild returns the first card it finds, so all three fields must be on that
                // one.
                for (const auto& [key, text] : typed)
                    trafo->findChild<app::Card*>()
                        ->field(QString::fromLatin1(key))
                        ->edit->setText(QString::fromLatin1(text));
                // The button is found by the text it shows, so a change of that label has to be
                // made here as well.
                for (QPushButton* b : trafo->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Beregn"))
                        b->click();
                shot(window, "step_mode_held");
                // The same sheet is pictured twice, first with its results held back and then
                // after the button that shows them all.
                trafo->findChild<app::ResultArea*>()->sheetBox()->allButton->click();
                shot(window, "step_mode_revealed");
                window.setStepMode(false);
            }
        // Put back for the tests that may run after this one in the same process.
        app::setTextScale(1.0);
        app::setThemeMode(0);
    }
};

// Supplies the main function with the application object that widgets need before any of them can
// be made.
QTEST_MAIN(TestPageFactory)
#include "tst_page_factory.moc"
