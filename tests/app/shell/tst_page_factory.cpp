#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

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
#include "reference/data_page.h"
#include "reference/finder_page.h"
#include "reference/install_page.h"
#include "reference/insttest_page.h"
#include "reference/minform_page.h"
#include "reference/ordliste_page.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell_fixture.h"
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

class TestPageFactory : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    void init() { shell.reset(); }

    void knowsEveryPageId() {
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
            QVERIFY(!page->parent());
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
        QVERIFY(!app::makePage(id.toStdString(), &window));
    }

    void everyCallMakesANewPage() {
        app::MainWindow window;
        std::unique_ptr<app::Page> first(app::makePage("trafo", &window));
        std::unique_ptr<app::Page> second(app::makePage("trafo", &window));
        QVERIFY(first && second && first != second);
    }

    void placeholdersSaySoInDanish() {
        app::MainWindow window;
        std::unique_ptr<app::Page> page(new app::PlaceholderPage(&window, "statistik"));
        bool said = false;
        for (QLabel* label : page->findChildren<QLabel*>())
            said = said ||
                   label->text().startsWith(QStringLiteral("Denne side er ikke færdig endnu."));
        QVERIFY(said);
    }

    void lockPageWithoutAKnownArea() {
        app::MainWindow window;
        fl::KeyValueStore::instance().set("locked_feature", fl::JsonValue("ingen-saadan"));
        std::unique_ptr<app::Page> page(app::makePage("laast", &window));
        auto* locked = qobject_cast<app::LockedPage*>(page.get());
        QVERIFY(locked);
        // Filled before it is first shown.
        QCOMPARE(locked->messageLabel()->text(),
                 QStringLiteral("<b>Denne funktion</b> er slået fra.<br><br>Det er din lærer, der "
                                "bestemmer, hvilke dele af programmet der er åbne – fx under en "
                                "prøve. Funktionen kommer tilbage, når læreren slår den til igen, "
                                "og du trykker »Opdatér« øverst til højre (eller genstarter "
                                "programmet). Programmet er ikke i stykker."));
        bool heading = false;
        for (QLabel* label : locked->findChildren<QLabel*>())
            heading = heading || label->text() == QStringLiteral("Slået fra af din lærer");
        QVERIFY(heading);
    }

    void lockPageLeadsHome() {
        app::MainWindow window;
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
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            std::unique_ptr<app::Page> page(app::makePage(entry.id, &window));
            auto* formulaPage = qobject_cast<app::FormulaPage*>(page.get());
            QVERIFY2(formulaPage, entry.id.c_str());
            QCOMPARE(formulaPage->formula(), &entry);
            QVERIFY(!page->parent());
        }
        std::unique_ptr<app::Page> first(app::makePage("ohm", &window));
        std::unique_ptr<app::Page> second(app::makePage("ohm", &window));
        QVERIFY(first != second);
    }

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
        if (!area.isEmpty())
            fl::KeyValueStore::instance().set("locked_feature", fl::JsonValue(area.toStdString()));
        fl::settings().profile = profile.toStdString();
        app::MainWindow window;
        std::unique_ptr<app::Page> page(app::makePage("laast", &window));
        const QString text = qobject_cast<app::LockedPage*>(page.get())->messageLabel()->text();
        QVERIFY2(text.startsWith(start + QStringLiteral("<br><br>Det er din lærer")),
                 qPrintable(text));
    }

    void lockPageFollowsTheLatestBlock() {
        app::MainWindow window;
        fl::settings().lockedFeatures = {"vaerktoj", "calc"};
        window.navigate(QStringLiteral("trafo"));
        auto* locked = qobject_cast<app::LockedPage*>(window.cachedPage(QStringLiteral("laast")));
        QVERIFY(locked->messageLabel()->text().startsWith(QStringLiteral("<b>Værktøjer</b>")));
        window.navigate(QStringLiteral("calc"));
        QVERIFY(locked->messageLabel()->text().startsWith(QStringLiteral("<b>Lommeregner</b>")));
    }
};

QTEST_MAIN(TestPageFactory)
#include "tst_page_factory.moc"
