/*
 * Drives the glossary page inside a real main window. Each test builds its own window, navigates
 * to "ordliste", acts through keys, clicks or links, and reads back the topic chips, the search
 * field and the sheet's HTML. The helpers fetch the page from the window's cache, so navigation
 * has to come first. What one window leaves for the next lies in the stored strings and settings,
 * and `init` resets the shell before every test and data row.
 */
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include "core/settings.h"
#include "reference/ordliste_page.h"
#include "reference_fixture.h"
#include "settle.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/stored_string.h"

namespace {

// Gives null when the cached page is missing or of another type. The helpers below use the result
// unchecked, so call them only after navigating to the glossary.
app::OrdlistePage* glossaryOf(const app::MainWindow& window) {
    return qobject_cast<app::OrdlistePage*>(window.cachedPage(QStringLiteral("ordliste")));
}

// Searched by object name on each call, so that a test asking again after a choice gets the chips
// that stand there now.
QWidget* topicsOf(const app::MainWindow& window) {
    return glossaryOf(window)->findChild<QWidget*>(QStringLiteral("ordlisteTopics"));
}

// Returns its own copy of the HTML, which stays the same when the sheet is later replaced.
std::string glossarySheetOf(const app::MainWindow& window) {
    return glossaryOf(window)->sheetView()->html();
}

} // namespace

class TestOrdlistePage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        fl::settings().lockedFeatures.clear();
    }

    // Tab from the topic chips on through the glossary's links: each link the keyboard comes
    // to shows whole on screen, the page following it down, in either theme.
    void tabKeepsEachLinkInView_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
    void tabKeepsEachLinkInView() {
        QFETCH(int, theme);
        // Set before the window is built, so that all of it is made in the theme under test.
        app::setThemeMode(theme);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1024, 700)));
        window.navigate(QStringLiteral("ordliste"));
        app::OrdlistePage* page = glossaryOf(window);
        app::SheetView* view = page->sheetView();
        // Delivers the waiting layout requests at once; the positions measured below would
        // otherwise be those from before the layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->setFocus(Qt::TabFocusReason);
        const QString shots = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // A picture waits for the page's fade-in.
        if (!shots.isEmpty())
            QTest::qWait(400);
        for (int i = 1; i <= 60; ++i) {
            QTest::keyClick(view, Qt::Key_Tab);
            // Had Tab run out of links, the focus would have left the view; the selection checked
            // next is the link itself.
            QVERIFY(view->hasFocus());
            const QTextCursor link = view->textCursor();
            QVERIFY(link.hasSelection());
            // `cursorRect` gives only the caret's thin rectangle at one position. Uniting the
            // carets at the link's two ends covers the whole link, also when it breaks over two
            // lines.
            QTextCursor end(view->document());
            end.setPosition(link.selectionEnd());
            QTextCursor start(view->document());
            start.setPosition(link.selectionStart());
            const QRect at = view->cursorRect(start) | view->cursorRect(end);
            // The caret rectangles are in the sheet's coordinates, but it is the page around the
            // sheet that scrolls, so they are mapped to the page's viewport before the comparison.
            const QRect onPage(view->viewport()->mapTo(page->viewport(), at.topLeft()), at.size());
            QVERIFY2(page->viewport()->rect().contains(onPage), qPrintable(QString::number(i)));
            if (!shots.isEmpty() && (i == 12 || i == 60))
                // What the view shows of the column.
                page->widget()
                    ->grab(QRect(page->widget()->mapFrom(page->viewport(), QPoint(0, 0)),
                                 page->viewport()->size()))
                    .save(QDir(shots).filePath(
                        QStringLiteral("ordliste-tab%1-theme%2.png").arg(i).arg(theme)));
        }
        // Shows that the page really followed, by more than one screenful. Without this the loop
        // would also pass if all the links fitted on the first screen.
        QVERIFY(page->verticalScrollBar()->value() > page->verticalScrollBar()->pageStep());
        shelltest::resetDisplayState();
    }

    void chipsCountTheOpenEntries() {
        app::MainWindow window;
        window.navigate(QStringLiteral("ordliste"));
        const auto chips = reftest::chipsOf(topicsOf(window));
        // "Alle emner" and seven topics. A label is the name, two blanks and the number of
        // entries, and the tests find chips by that whole text.
        QCOMPARE(chips.size(), std::size_t(8));
        QCOMPARE(chips.front().text, QStringLiteral("Alle emner  163"));
        QVERIFY(chips.front().sel);
        QCOMPARE(chips[1].text, QStringLiteral("Grundbegreber  17"));
        QCOMPARE(chips[2].text, QStringLiteral("Jævnstrøm  20"));
        QCOMPARE(chips.back().text, QStringLiteral("Matematik  14"));
        for (std::size_t i = 1; i < chips.size(); ++i)
            QVERIFY(!chips[i].sel);
    }

    void theTopicSurvivesANewWindow() {
        {
            // The inner scope destroys the first window before the second is built, so the second
            // can know the choice only from what was stored.
            app::MainWindow window;
            window.navigate(QStringLiteral("ordliste"));
            QTest::mouseClick(reftest::chipNamed(topicsOf(window), "Jævnstrøm  20"),
                              Qt::LeftButton);
            QCOMPARE(app::storedString("ordliste_sec", "?"), std::string("Jævnstrøm"));
            // The chips are made anew, the chosen one marked.
            QTRY_VERIFY(
                reftest::chipNamed(topicsOf(window), "Jævnstrøm  20")->property("sel").toBool());
            // Typing searches every topic; the chip stays chosen.
            QTest::keyClicks(glossaryOf(window)->searchField(), QStringLiteral(" øjeblik "));
            // The blanks around the typed word and its small first letter do not hinder the match.
            QVERIFY(glossarySheetOf(window).find("<b class=\"glterm\">Øjebliksværdi</b>") !=
                    std::string::npos);
            QVERIFY(
                reftest::chipNamed(topicsOf(window), "Jævnstrøm  20")->property("sel").toBool());
            // "Alle emner" stores the empty topic.
            QTest::mouseClick(reftest::chipNamed(topicsOf(window), "Alle emner  163"),
                              Qt::LeftButton);
            // With "?" as the second argument, an empty result means that an empty topic is
            // stored, not that nothing is.
            QCOMPARE(app::storedString("ordliste_sec", "?"), std::string());
            // The click before cleared the topic; it is chosen again so that the next window has
            // one to find.
            QTest::mouseClick(reftest::chipNamed(topicsOf(window), "Jævnstrøm  20"),
                              Qt::LeftButton);
        }
        app::MainWindow again;
        again.navigate(QStringLiteral("ordliste"));
        QVERIFY(reftest::chipNamed(topicsOf(again), "Jævnstrøm  20")->property("sel").toBool());
        QVERIFY(!reftest::chipNamed(topicsOf(again), "Alle emner  163")->property("sel").toBool());
        // The topic carries over to the new window, the typed search does not.
        QVERIFY(glossaryOf(again)->searchField()->text().isEmpty());
        QVERIFY(glossarySheetOf(again).find("<h3 class=\"sh\">Grundbegreber</h3>") ==
                std::string::npos);
    }

    void aHandedOverTermBecomesTheSearch() {
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        window.openLink(QStringLiteral("gl:Impedans"));
        QCOMPARE(window.currentPageId(), QStringLiteral("ordliste"));
        QCOMPARE(glossaryOf(window)->searchField()->text(), QStringLiteral("Impedans"));
        QCOMPARE(app::storedString("ordliste_q", "?"), std::string());
        // The field keeps the term as written, while the line above the hits shows it folded to
        // small letters.
        QVERIFY(glossarySheetOf(window).find("matcher \"impedans\".") != std::string::npos);
    }

    // Links clicked in a sheet reach the glossary whole, question mark and Greek letter included.
    void glossaryLinksClickedInASheetArriveWhole() {
        app::MainWindow window;
        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("ordliste"));
        app::SheetView* view = glossaryOf(window)->sheetView();
        // A term treated as a URL on its way could lose what follows "?" or come back with Δ
        // percent-encoded; these two terms would show either.
        for (const QString& term :
             {QStringLiteral("Effekt eller energi?"), QStringLiteral("Trekant (Δ)")}) {
            const QString link = QStringLiteral("gl:") + term;
            // Replaces the glossary's own sheet with a single link. Following it must bring the
            // glossary's sheet back, which the check for the term's card relies on.
            view->setContent({"<p><a href=\"" + app::toStd(link) + "\">se ordet</a></p>", {}});
            QVERIFY(reftest::clickLink(view, link));
            QTRY_COMPARE(glossaryOf(window)->searchField()->text(), term);
            QCOMPARE(app::storedString("ordliste_q", "?"), std::string());
            const std::string html = glossarySheetOf(window);
            QVERIFY2(html.find("<b class=\"glterm\">" + app::toStd(term) + "</b>") !=
                         std::string::npos,
                     qPrintable(term));
        }
    }

    // Every card keeps, padding and all, within the view at a laptop screen's width at 150 %,
    // a figure that fitted its own room included: the sheet never scrolls sideways.
    void aFiguresCardKeepsWithinTheView_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("textScale");
        // 910 × 1.5 = 1365, just within a screen 1366 pixels wide.
        QTest::newRow("910x480, text 100 %") << QSize(910, 480) << 1.0;
        QTest::newRow("926x480, text 130 %") << QSize(926, 480) << 1.3;
    }
    void aFiguresCardKeepsWithinTheView() {
        QFETCH(QSize, size);
        QFETCH(double, textScale);
        app::setTextScale(textScale);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, size));
        window.navigate(QStringLiteral("ordliste"));
        app::OrdlistePage* page = glossaryOf(window);
        app::SheetView* view = page->sheetView();
        // Cards and figures are fitted in deferred steps; measured before those have run, the
        // widths would not be the final ones.
        apptest::settle();
        // An empty sheet has nothing too wide and would pass the next check without testing
        // anything.
        QVERIFY(!view->html().empty());
        const QString wide = reftest::widerThanView(view);
        QVERIFY2(wide.isEmpty(), qPrintable(wide));
        shelltest::resetDisplayState();
    }

    // The chips are made anew on a choice; the keyboard's focus moves to the new chosen one.
    void chosenChipKeepsTheFocus() {
        app::MainWindow window;
        // `QApplication::focusWidget()` is null unless a window of the application is active, so
        // the window must be active before the focus is compared.
        QVERIFY(shelltest::showActive(window));
        window.navigate(QStringLiteral("ordliste"));
        shelltest::pressSpace(reftest::chipNamed(topicsOf(window), "Jævnstrøm  20"));
        // Looked up again, because the chip that was pressed belongs to the row that has been
        // replaced.
        QPushButton* chosen = reftest::chipNamed(topicsOf(window), "Jævnstrøm  20");
        QVERIFY(chosen->property("sel").toBool());
        QCOMPARE(QApplication::focusWidget(), chosen);
        QVERIFY(QApplication::focusWidget() != shelltest::gearButton(window));
    }
};

QTEST_MAIN(TestOrdlistePage)
#include "tst_ordliste_page.moc"
