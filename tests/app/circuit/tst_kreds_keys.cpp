// The circuit page at the keyboard alone: Tab goes from the table's cells on to the buttons
// under it and to the sheet's PDF button, Ctrl+Tab leaves the table as Tab does, and every
// control's focus frame reads on its ground in both themes. With $AMPELORA_SHOT_DIR set, the window
// is saved at every Tab stop of the page, for a look by eye.

#include <functional>
#include <map>
#include <utility>

#include <QDir>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>

#include "core/palette.h"
#include "kreds_fixture.h"
#include "painted_contrast.h"
#include "settle.h"
#include "sheet/tab_order.h"

using namespace kredstest;

namespace {

using apptest::settle;

// The page with U = 10 V and R1 = 5 Ω computed, as a student leaves it after "Beregn".
app::KredsPage* computed(app::MainWindow& window, const char* id) {
    app::KredsPage* page = open(window, id);
    QApplication::setActiveWindow(&window);
    typeInto(source(page, "U")->edit, QStringLiteral("10"));
    typeInto(cell(page, "R1", "Værdi"), QStringLiteral("5"));
    click(page, QStringLiteral("Beregn"));
    settle();
    return page;
}

// How a student tells the controls apart: a button by its text and whether it is the table's,
// a cell by its row and column, a field by its symbol.
QString identity(QWidget* w) {
    if (!w)
        return QStringLiteral("nothing");
    QTableWidget* components = nullptr;
    for (QWidget* p = w->parentWidget(); p && !components; p = p->parentWidget())
        components = qobject_cast<QTableWidget*>(p);
    if (components) {
        for (int r = 0; r < components->rowCount(); ++r)
            for (int c = 0; c < components->columnCount(); ++c)
                if (components->cellWidget(r, c) == w)
                    return QStringLiteral("cell %1 / %2")
                        .arg(qobject_cast<QPushButton*>(components->cellWidget(r, 0))->text(),
                             components->horizontalHeaderItem(c)->text());
        return QStringLiteral("in the table");
    }
    if (auto* button = qobject_cast<QPushButton*>(w))
        return QStringLiteral("button ") + button->text();
    if (auto* field = qobject_cast<app::ValueField*>(w->parentWidget()))
        return QStringLiteral("field ") + field->symbol;
    return QString::fromLatin1(w->metaObject()->className());
}

void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// What focus paints on w: whether it goes round w, and how its mark reads: the lower of its
// contrast against w's unfocused look and against the colours beside it (a ring with a gap,
// as on a filled button, reads against the fill and the line around it, not the page).
struct Frame {
    bool round = false;
    double contrast = 0;
};

Frame focusFrame(QWidget* w, QWidget* elsewhere) {
    QWidget* parent = w->parentWidget();
    const QRect around = w->geometry().adjusted(-3, -3, 3, 3);
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage off = parent->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    w->setFocus(Qt::TabFocusReason);
    const QImage on = parent->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    QRect changed;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    const contrasttest::FocusMark mark = contrasttest::focusMark(off, on);
    if (mark.pixels == 0)
        return {};
    return {changed.width() >= w->width() * 8 / 10 && changed.height() >= w->height() * 8 / 10,
            std::min(mark.againstUnfocused, mark.againstAround)};
}

} // namespace

class TestKredsKeys : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        freshCircuitState();
    }

    // From the last cell of the table Tab and Ctrl+Tab go on to "Beregn"; Tab then reaches
    // the other buttons under the table and, below the sheet, "Hent som PDF".
    void tabLeavesTheTableForTheButtonsAndTheSheet() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = computed(window, "kreds");
        QVERIFY(result(page)->isVisible());

        QLineEdit* last = cell(page, "R1", "Kendt P");
        for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
            last->setFocus(Qt::TabFocusReason);
            QTest::keyClick(last, Qt::Key_Tab, modifiers);
            QCOMPARE(identity(QApplication::focusWidget()), QStringLiteral("button Beregn"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, modifiers);
            QCOMPARE(QApplication::focusWidget(), last);
        }
        last->setFocus(Qt::TabFocusReason);
        QStringList passed;
        for (int i = 0; i < 12 && !passed.contains(QStringLiteral("button Hent som PDF")); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            passed << identity(QApplication::focusWidget());
        }
        QCOMPARE(passed.mid(0, 4),
                 QStringList({"button Beregn", "button Opgaveark", "button Kopiér kredsløb",
                              "button Indsæt kredsløb"}));
        QVERIFY2(passed.contains(QStringLiteral("button Hent som PDF")),
                 qPrintable(passed.join(" → ")));
    }

    // A control that redraws the table and the edit buttons, pressed by Space, leaves the
    // focus on the control made in its place, shown, so the next key goes on from there.
    void focusStaysWhereTheRedrawWas_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("after");
        QTest::newRow("name in the table") << "R1"
                                           << "cell R2 / Navn"
                                           << "cell R2 / Navn";
        // The building buttons come above the table and push it down: the name stays whole in
        // view, on a laptop's screen at 150 % too.
        QTest::newRow("name, nothing chosen before") << ""
                                                     << "cell R3 / Navn"
                                                     << "cell R3 / Navn";
        QTest::newRow("+ in series") << "R2"
                                     << "button + Modstand i serie"
                                     << "button + Modstand i serie";
        // The edit buttons go with the deleted part: on to the source's first field below them.
        QTest::newRow("delete") << "R2"
                                << "button Slet"
                                << "field U";
    }

    void focusStaysWhereTheRedrawWas() {
        QFETCH(QString, selected);
        QFETCH(QString, pressed);
        QFETCH(QString, after);
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QApplication::setActiveWindow(&window);
        pasteCircuit(page, resistorsInSeries(3));
        if (!selected.isEmpty())
            clickNode(page, selected.toStdString());
        else
            window.resize(910, 512);
        settle();
        QWidget* target = nullptr;
        for (QWidget* w : app::tabStops(page))
            if (identity(w) == pressed)
                target = w;
        QVERIFY2(target, qPrintable(pressed));
        target->setFocus(Qt::TabFocusReason);
        app::bringIntoView(target, target->rect(), false); // as Tab shows it
        QTest::keyClick(target, Qt::Key_Space);
        settle();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && focused->isVisible() && page->isAncestorOf(focused));
        QCOMPARE(identity(focused), after);
        if (after.endsWith(QLatin1String("/ Navn"))) {
            QRect shown(focused->mapTo(page->viewport(), QPoint()), focused->size());
            QVERIFY2(page->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("%1 px from the view's top, %2 high, in %3")
                                    .arg(shown.top())
                                    .arg(shown.height())
                                    .arg(page->viewport()->height())));
        }
    }

    // The walk by eye, stop by stop through the whole page: light at normal text, dark at the
    // largest.
    void walkByEye() {
        if (qEnvironmentVariableIsEmpty("AMPELORA_SHOT_DIR"))
            QSKIP("only for a look by eye");
        for (const auto& [mode, scale] : {std::pair(1, 1.0), std::pair(2, 1.3)}) {
            freshCircuitState();
            app::setThemeMode(mode);
            app::setTextScale(scale);
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = computed(window, "kreds");
            page->verticalScrollBar()->setValue(0);
            const QList<QWidget*> stops = app::tabStops(page);
            page->setFocus(Qt::OtherFocusReason);
            for (qsizetype i = 0; i < stops.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                settle();
                saveShot(window,
                         QStringLiteral("kreds-tab-%1-%2")
                             .arg(mode == 1 ? QStringLiteral("light") : QStringLiteral("dark"))
                             .arg(i, 2, 10, QLatin1Char('0')));
            }
        }
    }

    // Every control of both circuit pages, with a sheet shown, shows its focus by a frame round
    // it that reads at 3 : 1 or more on the ground around it, in the light and the dark theme.
    void focusFramesReadOnTheirGround() {
        app::setThemeMode(1);
        app::MainWindow window;
        showWindow(window);
        QStringList faults;
        for (const char* theme : {"light", "dark"}) {
            if (fl::palette().dark != (QByteArray(theme) == "dark"))
                window.setTheme();
            for (const char* id : {"kreds", "kredsac"}) {
                app::KredsPage* page = computed(window, id);
                const QList<QWidget*> stops = app::tabStops(page);
                QVERIFY(stops.size() > 10);
                for (QWidget* stop : stops) {
                    // Focus shown on a sheet is its links' own.
                    if (qobject_cast<QTextEdit*>(stop))
                        continue;
                    page->ensureWidgetVisible(stop);
                    const Frame frame =
                        focusFrame(stop, stop == stops.first() ? stops.last() : stops.first());
                    if (!frame.round || frame.contrast < 3.0)
                        faults << QStringLiteral("%1, %2: %3 %4 %5")
                                      .arg(QString::fromLatin1(id), QString::fromLatin1(theme),
                                           identity(stop),
                                           frame.round ? QString() : QStringLiteral("no frame"))
                                      .arg(frame.contrast, 0, 'f', 2);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(TestKredsKeys)
#include "tst_kreds_keys.moc"
