#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "reference/finder_page.h"
#include "reference_fixture.h"
#include "shell/main_window.h"
#include "shell/stored_string.h"
#include "shell_fixture.h"

namespace {

app::FinderPage* finderOf(const app::MainWindow& window, const char* id) {
    return qobject_cast<app::FinderPage*>(window.cachedPage(QString::fromLatin1(id)));
}

QStringList crumbs(app::FinderPage* page) {
    QStringList out;
    for (const reftest::Chip& chip : reftest::chipsOf(page->chipRow()))
        out << chip.text + (chip.sel ? QStringLiteral(" [sel]") : QString());
    return out;
}

} // namespace

class TestFinderPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void tilesLeadDownAndTheButtonBack() {
        app::MainWindow window;
        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        QCOMPARE(crumbs(page), QStringList{"Alle emner [sel]"});

        QVERIFY(reftest::clickLink(page->sheetView(), "fm:dc"));
        QVERIFY(reftest::clickLink(page->sheetView(), "fm:dc/ohm"));
        QCOMPARE(page->currentPath(), std::string("dc/ohm"));
        QCOMPARE(app::storedString("finder_path", ""), std::string("dc/ohm"));
        QCOMPARE(crumbs(page), (QStringList{"Alle emner", "›  Jævnstrøm",
                                            "›  Ohms lov og effekt [sel]", "← Tilbage"}));
        QVERIFY(page->sheetView()->html.find("href=\"go:ohm\"") != std::string::npos);

        // A link to a level that does not exist changes nothing.
        page->sheetView()->setContent({"<p><a href=\"fm:dc/ohm/x\">x</a></p>", {}});
        QVERIFY(reftest::clickLink(page->sheetView(), "fm:dc/ohm/x"));
        QCOMPARE(page->currentPath(), std::string("dc/ohm"));
        QCOMPARE(app::storedString("finder_path", ""), std::string("dc/ohm"));

        QTest::mouseClick(reftest::chipNamed(page->chipRow(), "← Tilbage"), Qt::LeftButton);
        QCOMPARE(page->currentPath(), std::string("dc"));
        QCOMPARE(crumbs(page), (QStringList{"Alle emner", "›  Jævnstrøm [sel]", "← Tilbage"}));
        QTest::mouseClick(reftest::chipNamed(page->chipRow(), "← Tilbage"), Qt::LeftButton);
        QCOMPARE(page->currentPath(), std::string());
        QCOMPARE(crumbs(page), QStringList{"Alle emner [sel]"});
    }

    void eachVariantReopensAtItsOwnLevel() {
        {
            app::MainWindow window;
            window.navigate(QStringLiteral("finder"));
            finderOf(window, "finder")->setPath("ac");
            window.navigate(QStringLiteral("udregnere"));
            app::FinderPage* calculators = finderOf(window, "udregnere");
            QCOMPARE(calculators->currentPath(), std::string());
            calculators->setPath("dc/ohm");
            QVERIFY(calculators->sheetView()->html.find(
                        "<h3 class=\"sh\">Udregnere <span class=\"crumb\">(") != std::string::npos);
        }
        app::MainWindow window;
        window.navigate(QStringLiteral("finder"));
        window.navigate(QStringLiteral("udregnere"));
        QCOMPARE(finderOf(window, "finder")->currentPath(), std::string("ac"));
        QCOMPARE(finderOf(window, "udregnere")->currentPath(), std::string("dc/ohm"));
    }

    void aStoredPathNamingNoGroupShowsTheRootAndStays() {
        fl::KeyValueStore::instance().set("finder_path", fl::JsonValue("dc/"));
        app::MainWindow window;
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        QCOMPARE(page->currentPath(), std::string());
        QCOMPARE(crumbs(page), QStringList{"Alle emner [sel]"});
        QCOMPARE(app::storedString("finder_path", ""), std::string("dc/"));
    }
};

QTEST_MAIN(TestFinderPage)
#include "tst_finder_page.moc"
