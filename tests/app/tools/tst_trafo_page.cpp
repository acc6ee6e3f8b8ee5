#include <memory>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

#include "core/json.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tools/trafo_page.h"
#include "widgets/card.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

namespace {

const char* const kKeys[] = {"U_P", "I_P", "N_P", "n", "S", "NV", "U_S", "I_S", "N_S", "R_B"};

app::TrafoPage* open(app::MainWindow& window) {
    window.navigate(QStringLiteral("trafo"));
    return qobject_cast<app::TrafoPage*>(window.cachedPage(QStringLiteral("trafo")));
}

app::Card* form(app::TrafoPage* page) {
    return page->findChild<app::Card*>();
}

app::ValueField* field(app::TrafoPage* page, const char* key) {
    return form(page)->field(QString::fromLatin1(key));
}

void type(app::TrafoPage* page, const char* key, const char* text) {
    QTest::keyClicks(field(page, key)->edit, QString::fromUtf8(text));
}

QPushButton* button(app::TrafoPage* page, const char* text) {
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

app::SheetView* figureView(app::TrafoPage* page) {
    // The form card's sheet views: the figure first, then the notes.
    const auto views = form(page)->findChildren<app::SheetView*>(Qt::FindDirectChildrenOnly);
    return views.size() == 2 ? views[0] : nullptr;
}

app::SheetView* notesView(app::TrafoPage* page) {
    const auto views = form(page)->findChildren<app::SheetView*>(Qt::FindDirectChildrenOnly);
    return views.size() == 2 ? views[1] : nullptr;
}

std::string figureSvg(app::TrafoPage* page) {
    const auto& figures = figureView(page)->images.figures;
    return figures.empty() ? std::string() : figures.front();
}

std::string result(app::TrafoPage* page) {
    return page->findChild<app::ResultArea*>()->view()->html;
}

std::string stored(const char* key) {
    const fl::JsonValue v = shelltest::stored(std::string("trafo_") + key);
    return v.kind == fl::JsonValue::String ? v.stringValue : std::string("<none>");
}

std::vector<std::string> resultNames(const app::MainWindow& window) {
    std::vector<std::string> names;
    for (const app::ResultEntry& e : window.resultList())
        names.push_back(e.name);
    return names;
}

// What a restart reads: the store adopted again from its file.
void reloadStore() {
    QVERIFY(fl::KeyValueStore::instance().load());
}

} // namespace

class TestTrafoPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void formAsTheCalculatorDescribesIt() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        QVERIFY(page);
        QStringList labels;
        // As they read: the no-break spaces that keep a reference whole are blanks.
        for (QLabel* l : form(page)->findChildren<QLabel*>())
            labels << QString(l->text()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        QVERIFY(labels.contains(QStringLiteral("Værktøj · formelsamling s. 9 og formelhjulet")));
        QVERIFY(labels.contains(QStringLiteral("Transformer")));
        const QStringList sections = {QStringLiteral("Primær"), QStringLiteral("Fælles"),
                                      QStringLiteral("Sekundær")};
        for (const QString& s : sections)
            QVERIFY2(labels.contains(s), qPrintable(s));
        QCOMPARE(form(page)->fields().size(), std::size_t(10));
        for (std::size_t i = 0; i < 10; ++i)
            QCOMPARE(form(page)->fields()[i]->symbol, QString::fromLatin1(kKeys[i]));
        QVERIFY(button(page, "Beregn"));
        QVERIFY(button(page, "Ryd"));
        QCOMPARE(page->findChildren<QPushButton*>().size() >= 2, true);
        // Building writes nothing.
        for (const char* key : kKeys)
            QCOMPARE(stored(key), std::string("<none>"));
        // The empty figure: every quantity asks.
        QVERIFY(fl::contains(figureSvg(page), " = ?"));
        QVERIFY(fl::contains(figureView(page)->html, "width=\"640\""));
    }

    // The whole figure shows: its frame grows with the padding and border around the image, so
    // nothing is left to scroll.
    void figureFitsItsFrame() {
        app::MainWindow window;
        window.resize(1280, 900);
        window.show();
        app::TrafoPage* page = open(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::SheetView* view = figureView(page);
        QTRY_VERIFY(view->verticalScrollBar()->maximum() == 0);
        QVERIFY(view->height() >= int(view->document()->size().height()) + 14);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    }

    void typedValuesAreStoredAndComeBack() {
        {
            app::MainWindow window;
            app::TrafoPage* page = open(window);
            type(page, "U_P", "230");
            QCOMPARE(stored("U_P"), std::string("230"));
            QCOMPARE(stored("U_S"), std::string("<none>"));
            QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        }
        QFile file(QString::fromStdString(fl::KeyValueStore::instance().path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("trafo_U_P\": \"\\\"230\\\"\""));
        reloadStore();
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        QCOMPARE(field(page, "U_P")->text(), QStringLiteral("230"));
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        // A stored text gets no interpretation line until it is edited.
        QCOMPARE(field(page, "U_P")->interpLabel->text(), QString());
    }

    void storedNonStringLeavesTheFieldEmpty() {
        fl::KeyValueStore::instance().set("trafo_S", fl::JsonValue(1000));
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        QCOMPARE(field(page, "S")->text(), QString());
    }

    void firstRowSolvedFillsTheResultsList() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        type(page, "U_P", "230");
        type(page, "U_S", "23");
        type(page, "S", "1000");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QVERIFY(fl::contains(result(page), "id=\"tsheet\""));
        QVERIFY(notesView(page)->isHidden());
        std::vector<std::string> front = resultNames(window);
        front.resize(3);
        QCOMPARE(front, (std::vector<std::string>{"I_S", "n", "I_P"}));
        QCOMPARE(window.resultList()[1].value, 10.0);
        QVERIFY(button(page, "Beregn")->isEnabled());
    }

    // "Vis ét trin ad gangen" hides the facit: the results list above the sheet too, until the
    // student reveals the last step, or all at once.
    void stepModeOffersTheResultsWithTheLastStep() {
        app::MainWindow window;
        window.setStepMode(true);
        app::TrafoPage* page = open(window);
        type(page, "U_P", "230");
        type(page, "U_S", "23");
        type(page, "S", "1000");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        app::SheetBox* box = page->findChild<app::ResultArea*>()->sheetBox();
        QVERIFY(box->view->shownSteps < box->view->totalSteps);
        QVERIFY(window.resultList().empty());
        box->nextButton->click();
        QVERIFY(window.resultList().empty());
        box->allButton->click();
        std::vector<std::string> front = resultNames(window);
        front.resize(3);
        QCOMPARE(front, (std::vector<std::string>{"I_S", "n", "I_P"}));

        // A new sheet waits again; step mode switched off shows it and its results.
        type(page, "S", "0"); // 10000 VA
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        const double before = window.resultList().front().value;
        QVERIFY(box->view->shownSteps < box->view->totalSteps);
        window.setStepMode(false);
        QVERIFY(window.resultList().front().value != before);
    }

    void enterCalculatesWithoutTheBusyText() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        type(page, "U_P", "230");
        type(page, "U_S", "23");
        type(page, "S", "1000");
        QTest::keyClick(field(page, "S")->edit, Qt::Key_Return);
        QVERIFY(fl::contains(result(page), "id=\"tsheet\""));
        QCOMPARE(button(page, "Regner…"), nullptr);
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    void failureAfterSuccessEmptiesTheArea() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        type(page, "U_P", "230");
        type(page, "U_S", "23");
        type(page, "S", "1000");
        page->run();
        QVERIFY(!result(page).empty());
        field(page, "U_P")->edit->clear();
        type(page, "U_P", "abc");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QCOMPARE(result(page), std::string());
        QVERIFY(!notesView(page)->isHidden());
        QCOMPARE(notesView(page)->html,
                 fl::msgBox("Jeg kan ikke læse " + fl::varSpan("U_P"), true));
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    // Zero or negative ratings: the message names them, their fields are marked, nothing is
    // offered; typing removes a mark.
    void impossibleValuesMarkTheirFields() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        const auto markedKeys = [page] {
            std::vector<std::string> keys;
            for (const char* key : kKeys)
                if (field(page, key)->edit->property("class").toString() == QStringLiteral("err"))
                    keys.emplace_back(key);
            return keys;
        };
        type(page, "U_P", "0");
        type(page, "U_S", "0");
        type(page, "S", "0");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QCOMPARE(result(page), std::string());
        QVERIFY(!notesView(page)->isHidden());
        QCOMPARE(notesView(page)->html,
                 fl::msgBox(fl::varSpan("U_P") + ", " + fl::varSpan("S") + ", " +
                                fl::varSpan("U_S") + " skal være større end 0.",
                            true));
        QCOMPARE(markedKeys(), (std::vector<std::string>{"U_P", "S", "U_S"}));
        QVERIFY(window.resultList().empty());

        field(page, "U_P")->edit->clear();
        type(page, "U_P", "-230");
        QCOMPARE(markedKeys(), (std::vector<std::string>{"S", "U_S"}));
        field(page, "U_S")->edit->clear();
        type(page, "U_S", "23");
        field(page, "S")->edit->clear();
        type(page, "S", "1000");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QCOMPARE(notesView(page)->html,
                 fl::msgBox(fl::varSpan("U_P") + " kan ikke være negativ.", true));
        QCOMPARE(markedKeys(), std::vector<std::string>{"U_P"});
        QVERIFY(window.resultList().empty());

        field(page, "U_P")->edit->clear();
        type(page, "U_P", "230");
        QTest::mouseClick(button(page, "Beregn"), Qt::LeftButton);
        QVERIFY(notesView(page)->isHidden());
        QVERIFY(!result(page).empty());
        QVERIFY(markedKeys().empty());
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    void decimalCommaChangeRecomputesFromEditedFields() {
        app::MainWindow window;
        window.setDecimalComma(false);
        app::TrafoPage* page = open(window);
        type(page, "U_P", "230");
        type(page, "U_S", "23");
        type(page, "S", "1000");
        page->run();
        QVERIFY(fl::contains(result(page), "4.3478"));
        field(page, "S")->edit->clear();
        type(page, "S", "2000");
        window.setDecimalComma(true);
        QVERIFY(fl::contains(result(page), "8,6957"));
        QVERIFY(!fl::contains(result(page), "4,3478"));
        QCOMPARE(window.resultList().size(), std::size_t(3));
    }

    void clearEmptiesEveryFieldAndItsStoredText() {
        fl::KeyValueStore::instance().set("trafo_N_P", fl::JsonValue("500"));
        {
            app::MainWindow window;
            app::TrafoPage* page = open(window);
            QCOMPARE(field(page, "N_P")->text(), QStringLiteral("500"));
            type(page, "U_P", "230");
            page->run();
            QTest::mouseClick(button(page, "Ryd"), Qt::LeftButton);
            for (const char* key : kKeys) {
                QCOMPARE(field(page, key)->text(), QString());
                QCOMPARE(stored(key), std::string());
            }
            QCOMPARE(result(page), std::string());
            QVERIFY(notesView(page)->isHidden());
            QVERIFY(!fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        }
        reloadStore();
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        for (const char* key : kKeys)
            QCOMPARE(field(page, key)->text(), QString());
    }

    void themeSwitchRedrawsFigureAndFrame() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        type(page, "U_P", "230");
        const std::string lightBg = fl::palette().bg;
        const std::string lightDot = fl::palette().panel;
        QVERIFY(figureView(page)->styleSheet().contains(QString::fromStdString(lightBg)));
        window.setTheme(); // the light desktop's theme → dark
        QVERIFY(fl::palette().bg != lightBg);
        QVERIFY(figureView(page)->styleSheet().contains(QString::fromStdString(fl::palette().bg)));
        QVERIFY(fl::contains(figureSvg(page), "fill=\"" + fl::palette().panel + "\""));
        QVERIFY(!fl::contains(figureSvg(page), "fill=\"" + lightDot + "\" stroke"));
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
    }

    void prefixShowsAtOnce() {
        app::MainWindow window;
        app::TrafoPage* page = open(window);
        type(page, "S", "2k");
        QVERIFY(!field(page, "S")->interpLabel->text().isEmpty());
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("S", 2000, "VA")));
        type(page, "U_P", "2*115");
        QVERIFY(fl::contains(figureSvg(page), fl::svgEqLabel("U_P", 230, "V")));
        QCOMPARE(result(page), std::string());
    }
};

QTEST_MAIN(TestTrafoPage)
#include "tst_trafo_page.moc"
