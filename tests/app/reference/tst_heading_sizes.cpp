// Every reference page at 100 % and 130 % text: a heading is never smaller than the text it
// heads (the glossary's headwords and sections, the finder's tiles and formula cards, the
// installation and test pages' card headings, the own formula sheet's topics).

#include <functional>

#include <QDir>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "catalogue/formula_help.h"
#include "core/settings.h"
#include "reference/finder_page.h"
#include "reference/glossary_search.h"
#include "reference/install_page.h"
#include "reference/insttest_page.h"
#include "reference/minform_page.h"
#include "sheet/sheet_view.h"
#include "text_sizes.h"
#include "theme/theme.h"

class TestHeadingSizes : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { app::setTextScale(1.0); }

    void headingsAreNeverSmallerThanTheirText_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("130 %") << 1.3;
    }

    void headingsAreNeverSmallerThanTheirText() {
        QFETCH(double, scale);
        fl::settings() = fl::Settings();
        app::setTextScale(scale);
        const fl::FormulaGroup* dc = fl::findFormulaGroup("dc");
        const fl::FormelHelp* ohmHelp = fl::formulaHelp("ohm");
        QVERIFY(dc && ohmHelp);
        struct Sheet {
            const char* page;
            std::function<std::string()> html;
            std::vector<QString> headings; // each shown as a whole fragment
            QString text;                  // running text the headings stand over
        };
        const Sheet sheets[] = {
            {"ordliste",
             [] { return app::glossarySearch("", ""); },
             {"Grundbegreber", "Størrelser og enheder", "Spænding"},
             "Spænding er forskellen i elektrisk potentiale"},
            {"finder",
             [] { return app::FinderPage::renderTopic("", false); },
             {QString::fromStdString(dc->title)},
             QString::fromStdString(dc->blurb)},
            {"finder formel",
             [] { return app::FinderPage::renderTopic("dc/ohm", false); },
             {QString::fromStdString(fl::findFormula("ohm")->title)},
             QString::fromStdString(ohmHelp->useText).left(20)},
            {"install",
             [] { return app::InstallPage::renderSection("maal", ""); },
             {"Tangamperemeter"},
             "Tangamperemeteret måler strømmen"},
            {"insttest",
             [] { return app::InstTestPage::renderTab("hvad"); },
             {"Hvad er en verifikation?"},
             "Før en ny installation"},
            {"minform",
             [] { return app::MinformPage::renderSheet({"ohm"}, false, true); },
             {"El-lære – Jævnstrøm"},
             "spænding"},
        };
        for (const Sheet& s : sheets) {
            app::SheetView view;
            view.resize(720, 400);
            view.setProvider(s.html);
            const double text = shelltest::shownPointSize(view.document(), s.text, false);
            QVERIFY2(text > 0, s.page);
            for (const QString& heading : s.headings) {
                const double size = shelltest::shownPointSize(view.document(), heading, true);
                QVERIFY2(size >= text, qPrintable(QString("%1: \"%2\" at %3 pt over text at %4 pt")
                                                      .arg(s.page, heading)
                                                      .arg(size)
                                                      .arg(text)));
            }
        }
    }

    // Not a check: with AMPELORA_SHOT_DIR set, glossary entries, the measuring and colour
    // sections in both themes and at both text sizes, for a look by eye.
    void screenshots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        const std::pair<const char*, std::function<std::string()>> sheets[] = {
            {"glossary-ac", [] { return app::glossarySearch("vekselstrøm", ""); }},
            {"glossary-triangles", [] { return app::glossarySearch("trekant", ""); }},
            {"glossary-vector", [] { return app::glossarySearch("vektordiagram", ""); }},
            {"glossary-source", [] { return app::glossarySearch("kilde og", ""); }},
            {"glossary-trafo", [] { return app::glossarySearch("primær", ""); }},
            {"glossary-cat", [] { return app::glossarySearch("målekategori", ""); }},
            {"install-farve", [] { return app::InstallPage::renderSection("farve", ""); }},
            {"install-maal", [] { return app::InstallPage::renderSection("maal", ""); }},
        };
        for (int mode : {1, 2})
            for (double scale : {1.0, 1.3}) {
                // The scale before the theme: the theme's style sheet is made with it.
                app::setTextScale(scale);
                app::setThemeMode(mode);
                for (const auto& [name, html] : sheets) {
                    app::SheetView view;
                    view.resize(760, 100);
                    // The theme's fonts first, as in the program: a heading's size is relative
                    // to them.
                    view.ensurePolished();
                    view.setProvider(html);
                    view.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&view));
                    QVERIFY(view.grab().save(
                        QDir(dir).filePath(QString("%1-%2-%3.png")
                                               .arg(name, mode == 1 ? "light" : "dark")
                                               .arg(int(scale * 100)))));
                }
            }
        app::setTextScale(1.0);
        app::setThemeMode(0);
    }
};

QTEST_MAIN(TestHeadingSizes)
#include "tst_heading_sizes.moc"
