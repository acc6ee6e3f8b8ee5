// The keyboard focus after an edit on the pages that make controls anew when one is used: it
// stays on the control used, or, where that control went, on the one that took its place or
// the one beside it; and the next Tab goes on from there in reading order, not from the top
// of the page or from nowhere.

#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "sheet/sheet_view.h"
#include "sheet/tab_order.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

namespace {

// Lets the event loop's work run as it does between two keys: layouts, widgets shown from the
// loop, and the deletion of those that went.
void settleBetweenKeys() {
    // One pass is not enough, because delivering an event can post another: a deletion may ask for
    // a new layout, which only the next round carries out.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        // Deletions asked for with deleteLater wait for a running event loop, and the plain calls
        // around this one leave them pending here, so the type is named. Pointers to widgets that
        // went this way are dead afterwards, which is why several cases look their controls up
        // again after settling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The page's first list, chosen by Tab, moved one entry down by the arrow key.
QList<QWidget*> nextInFirstList(app::Page* page) {
    // The first in the object tree, which need not be the topmost on screen.
    auto* list = page->findChildren<QComboBox*>().first();
    // QApplication::focusWidget answers for the active window only, so the window is made active
    // before the focus is set.
    QApplication::setActiveWindow(page->window());
    list->setFocus(Qt::TabFocusReason);
    // The list is closed, so the arrow changes the entry at once without opening a popup. The same
    // list is returned, so it has to outlive whatever the page makes anew.
    QTest::keyClick(list, Qt::Key_Down);
    return {list};
}

// The text must match exactly, and a button inside a hidden parent does not count as visible. The
// order is that of the object tree, so an index such as at(0) means the first row only while the
// rows are made from top to bottom.
QList<QPushButton*> buttons(QWidget* root, const QString& text) {
    QList<QPushButton*> found;
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            found << b;
    return found;
}

// Null when no such button is shown. Handed on as an expected place for the focus, that null fails
// the test's check of the list.
QPushButton* button(QWidget* root, const QString& text) {
    const QList<QPushButton*> found = buttons(root, text);
    return found.isEmpty() ? nullptr : found.first();
}

// The shown buttons of a style class, in the order they were made.
QList<QPushButton*> classed(QWidget* root, const char* cls) {
    // The property is compared whole, so a button whose property holds several class names is not
    // found by one of them.
    QList<QPushButton*> found;
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->property("class").toString() == QLatin1String(cls) && b->isVisible())
            found << b;
    return found;
}

// The fields are known by their placeholder, which keeps other line edits on the page, such as a
// search or a value, out of the list.
QList<QLineEdit*> answerFields(QWidget* root) {
    QList<QLineEdit*> found;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->placeholderText() == QStringLiteral("Dit svar"))
            found << edit;
    return found;
}

void typeAndEnter(QLineEdit* edit, const QString& text) {
    QApplication::setActiveWindow(edit->window());
    edit->setFocus(Qt::TabFocusReason);
    // A field selects its text by itself only when the focus arrives by Tab. One that already had
    // the focus would keep its cursor, and the new text would be mixed into the old.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The "×" of each row of a table of rows, top to bottom.
QList<QWidget*> removeButtons(QTableWidget* table) {
    // The button is taken from the last column, whatever the number of columns. A row without a
    // widget there adds a null to the list.
    QList<QWidget*> found;
    for (int row = 0; row < table->rowCount(); ++row)
        found << table->cellWidget(row, table->columnCount() - 1);
    return found;
}

// One edit: the page, what the store holds before the page is made, and the use of one of its
// controls by the keyboard, which answers where the focus may stand afterwards.
struct Edit {
    const char* page;
    // May be left empty when the page's default content will do; the test asks before calling it.
    std::function<void()> before;
    // The focus may stand on any one of the widgets returned. An empty list or a null in it fails
    // the row, so a case can give up by returning nothing.
    std::function<QList<QWidget*>(app::Page*)> use;
};

// The key is both the name of the test row and the way back to the case, so it must be unique: of
// two equal keys the map keeps the first and drops the other without a word. The functions run
// only when their row does, so no page is needed while the map is built.
const std::map<QString, Edit>& edits() {
    static const std::map<QString, Edit> all = {
        {"enheder: a category's tab",
         {"enheder",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              // The tab itself must survive the edit, as the pointer taken before the key press is
              // the one compared with the focus.
              QPushButton* tab = classed(page, "tab").at(2);
              shelltest::pressSpace(tab);
              return {tab};
          }}},
        {"enheder: a value and Enter",
         {"enheder",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              QLineEdit* edit = page->findChildren<QLineEdit*>().first();
              typeAndEnter(edit, QStringLiteral("4,7k"));
              return {edit};
          }}},
        {"farve: a colour of a ring",
         {"farve",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(classed(page, "sw").at(3));
              // The old colours have to be gone before the search below, or it could find the
              // button just pressed instead of its successor.
              settleBetweenKeys();
              // The rings are drawn anew: the colour at the same place, now ticked.
              QPushButton* same = classed(page, "sw").at(3);
              return {same};
          }}},
        {"farve: the number of rings", {"farve", {}, nextInFirstList}},
        {"motor: one phase or three", {"motor", {}, nextInFirstList}},
        {"motor: a value and Enter",
         {"motor",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              QLineEdit* edit = page->findChildren<QLineEdit*>().at(2);
              typeAndEnter(edit, QStringLiteral("5,5k"));
              return {edit};
          }}},
        {"vec: removing the first vector",
         {"vec",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(buttons(page, QStringLiteral("×")).at(0));
              settleBetweenKeys();
              // Index 0 again, but another row: the vector that stood second has moved up into the
              // place of the one removed.
              return {buttons(page, QStringLiteral("×")).at(0)};
          }}},
        {"vec: removing the last vector",
         {"vec",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              // A vector is added first so that there is a third row to remove. With nothing below
              // it, the focus is expected on the row above, index 1.
              shelltest::pressSpace(button(page, QStringLiteral("+ Tilføj vektor")));
              settleBetweenKeys();
              const QList<QPushButton*> rows = buttons(page, QStringLiteral("×"));
              shelltest::pressSpace(rows.at(2));
              // Taken from the list made before the press, so the button of the row above must be
              // the same object afterwards, not a new one at the same place.
              return {rows.at(1)};
          }}},
        {"vec: the only vector removed",
         {"vec",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(buttons(page, QStringLiteral("×")).at(0));
              settleBetweenKeys();
              // The second removal empties the list the page starts with, two vectors. No row is
              // left to take the focus, so the button that adds one is expected.
              shelltest::pressSpace(buttons(page, QStringLiteral("×")).at(0));
              return {button(page, QStringLiteral("+ Tilføj vektor"))};
          }}},
        {"vec: a length and Enter",
         {"vec",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              QLineEdit* edit = page->findChildren<QLineEdit*>().at(2);
              typeAndEnter(edit, QStringLiteral("3"));
              return {edit};
          }}},
        {"energi: removing the first appliance",
         {"energi",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              auto* table = page->findChild<QTableWidget*>();
              shelltest::pressSpace(qobject_cast<QPushButton*>(removeButtons(table).at(0)));
              // Read from the table again, since the button pressed went with its row and row 0
              // now holds the one that stood below it.
              return {removeButtons(table).at(0)};
          }}},
        {"energi: removing the last appliance",
         {"energi",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              auto* table = page->findChild<QTableWidget*>();
              const QList<QWidget*> rows = removeButtons(table);
              shelltest::pressSpace(qobject_cast<QPushButton*>(rows.last()));
              // The list was made before the removal, so its size still counts the row that went:
              // with three rows the last is index 2 and the expected one index 1. The case needs
              // at least two rows.
              return {rows.at(rows.size() - 2)};
          }}},
        {"energi: the only appliance removed",
         {"energi",
          [] {
              // A stored list of one appliance takes the place of the default rows, so that a
              // single removal empties the table. The numbers are stored as text, with a comma in
              // the price.
              fl::JsonValue stored = fl::JsonValue::makeObject();
              stored["pris"] = "2,50";
              stored["rows"] = fl::JsonValue::makeArray();
              fl::JsonValue row = fl::JsonValue::makeArray();
              for (const char* text : {"Ovn", "2000", "1", "365"})
                  row.arrayValue.emplace_back(text);
              stored["rows"].arrayValue.push_back(row);
              fl::KeyValueStore::instance().set("energi", stored);
          },
          [](app::Page* page) -> QList<QWidget*> {
              auto* table = page->findChild<QTableWidget*>();
              shelltest::pressSpace(qobject_cast<QPushButton*>(removeButtons(table).at(0)));
              return {button(page, QStringLiteral("+ Tilføj apparat"))};
          }}},
        {"energi: a power and Enter",
         {"energi",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              // Row 1, column 1 is the second appliance's power: in the stored row above, the
              // second text is likewise the power, 2000.
              auto* edit =
                  qobject_cast<QLineEdit*>(page->findChild<QTableWidget*>()->cellWidget(1, 1));
              typeAndEnter(edit, QStringLiteral("12"));
              return {edit};
          }}},
        {"tekst: an answer and Enter",
         {"tekstopgaver",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              QLineEdit* edit = answerFields(page).first();
              typeAndEnter(edit, QStringLiteral("1"));
              return {edit};
          }}},
        {"tekst: a new task",
         {"tekstopgaver",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              // The page shows this button more than once; the last is used, so the focus cannot
              // pass by falling back to the first.
              QPushButton* again = buttons(page, QStringLiteral("Ny opgave")).last();
              shelltest::pressSpace(again);
              return {again};
          }}},
        {"ovelser: an answer and Enter",
         {"ovelser",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              QLineEdit* edit = answerFields(page).first();
              typeAndEnter(edit, QStringLiteral("1"));
              return {edit};
          }}},
        {"opgaver: showing the drawing",
         {"opgaver",
          [] {
              // The smallest stored task that has a drawing to show: a source and a series root
              // with one resistor as its only child. It is wrapped in a list of tasks under the
              // key the page reads.
              fl::JsonValue task = fl::JsonValue::makeObject();
              task["id"] = "t1";
              task["title"] = "Serieforbindelse";
              task["text"] = "Find strømmen.";
              fl::JsonValue circuit = fl::JsonValue::makeObject();
              circuit["mode"] = "dc";
              circuit["src"] = fl::JsonValue::makeObject();
              circuit["src"]["U"] = "12";
              circuit["root"] = fl::JsonValue::makeObject();
              circuit["root"]["k"] = "S";
              circuit["root"]["id"] = "root";
              circuit["root"]["ch"] = fl::JsonValue::makeArray();
              fl::JsonValue r = fl::JsonValue::makeObject();
              r["k"] = "R";
              r["id"] = "n1";
              r["v"] = "6";
              circuit["root"]["ch"].arrayValue.push_back(r);
              task["circuit"] = circuit;
              fl::JsonValue tasks = fl::JsonValue::makeObject();
              tasks["tasks"] = fl::JsonValue::makeArray();
              tasks["tasks"].arrayValue.push_back(task);
              fl::KeyValueStore::instance().set("class_tasks", tasks);
          },
          [](app::Page* page) -> QList<QWidget*> {
              QPushButton* show = button(page, QStringLiteral("Vis tegningen"));
              shelltest::pressSpace(show);
              return {show};
          }}},
        {"eksamen: starting and answering",
         {"eksamen",
          [] { fl::KeyValueStore::instance().set("ex_n", fl::JsonValue(std::string("5"))); },
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(button(page, QStringLiteral("Start eksamen")));
              settleBetweenKeys();
              // Exactly one field must be open once the exam has started. Returning an empty list
              // makes the row fail in the test's own check, before a missing field is used.
              if (answerFields(page).size() != 1)
                  return {};
              typeAndEnter(answerFields(page).first(), QStringLiteral("1"));
              settleBetweenKeys();
              // The next task's answer field, where the answer just given stood.
              return {answerFields(page).value(0)};
          }}},
        {"formelkort: starting and turning a card",
         {"formelkort",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(button(page, QStringLiteral("Start")));
              settleBetweenKeys();
              shelltest::pressSpace(button(page, QStringLiteral("Vend kortet  [mellemrum]")));
              settleBetweenKeys();
              // The card has the keys, with the grades beside it.
              return {page->findChild<QWidget*>(QStringLiteral("face")),
                      button(page, QStringLiteral("✗ Kunne ikke  [1]"))};
          }}},
        {"finder: all topics again",
         {"finder",
          [] {
              // The stored path makes the page open one level down, where there is a link back to
              // the topics to press.
              fl::KeyValueStore::instance().set("finder_path", fl::JsonValue(std::string("dc")));
          },
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(button(page, QStringLiteral("Alle emner")));
              settleBetweenKeys();
              // The top level's crumb is no link: the keys go on to the sheet.
              return {page->findChild<QWidget*>(QStringLiteral("finderSheet"))};
          }}},
        {"finder: back",
         {"finder",
          [] {
              fl::KeyValueStore::instance().set("finder_path", fl::JsonValue(std::string("dc")));
          },
          [](app::Page* page) -> QList<QWidget*> {
              shelltest::pressSpace(button(page, QStringLiteral("← Tilbage")));
              settleBetweenKeys();
              return {page->findChild<QWidget*>(QStringLiteral("finderSheet"))};
          }}},
        {"calc: a line and Enter",
         {"calc",
          {},
          [](app::Page* page) -> QList<QWidget*> {
              auto* input = page->findChild<QLineEdit*>(QStringLiteral("calcInput"));
              typeAndEnter(input, QStringLiteral("2+3"));
              return {input};
          }}},
    };
    return all;
}

QString describeFocused(const QWidget* w) {
    if (!w)
        return QStringLiteral("nothing");
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    // The three texts are filled in by one call, so a percent sign and digit typed in a field is
    // not taken for a place to fill.
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), text, w->objectName());
}

} // namespace

class TestFocusAfterEdit : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    // Runs before each data row, and so before the row's own preparation: what a case stores is
    // not wiped by the reset.
    void init() { shell.reset(); }

    void focusStaysWithTheEdit_data() {
        QTest::addColumn<QString>("edit");
        for (const auto& [name, edit] : edits())
            QTest::newRow(qPrintable(name)) << name;
    }

    void focusStaysWithTheEdit() {
        QFETCH(QString, edit);
        const Edit& e = edits().at(edit);
        // Must come before the window is made, so that the page finds the stored values when it is
        // built.
        if (e.before)
            e.before();
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        window.navigate(QString::fromLatin1(e.page));
        settleBetweenKeys();
        app::Page* page = window.cachedPage(QString::fromLatin1(e.page));
        QVERIFY(page);
        const QList<QWidget*> expected = e.use(page);
        settleBetweenKeys();
        // A null among the expected widgets would equal the null of a lost focus and let the row
        // pass, so it is ruled out before the comparison.
        QVERIFY(!expected.isEmpty() && !expected.contains(nullptr));
        QWidget* focused = QApplication::focusWidget();
        // Where the page glides to the result and the control used leaves the view, the keys go
        // with the eye, to the result's sheet.
        if (!expected.contains(focused) && qobject_cast<app::SheetView*>(focused) &&
            page->isAncestorOf(focused)) {
            const auto inView = [page](QWidget* w) {
                const QRect place(w->mapTo(page->viewport(), QPoint(0, 0)), w->size());
                return place.intersects(page->viewport()->rect());
            };
            // The glide takes time, so the check is repeated until none of the expected controls
            // touches the viewport. Their places are worked out afresh on each try.
            QTRY_VERIFY2(std::none_of(expected.begin(), expected.end(), inView),
                         "the result took the keys though the control used is still in view");
        } else {
            QVERIFY2(expected.contains(focused), qPrintable(describeFocused(focused)));
        }

        // The next Tab goes to the control after it in reading order.
        const QList<QWidget*> stops = app::tabStops(&window);
        const qsizetype at = stops.indexOf(focused);
        QVERIFY2(at >= 0, qPrintable(describeFocused(focused)));
        // A sheet goes through its links first: they count as one stop.
        QWidget* after = focused;
        // An ordinary control is left by the first Tab. The limit of 50 keeps a sheet that never
        // lets go of the focus from looping for ever; the comparison below then fails.
        for (int links = 0; after == focused && links < 50; ++links) {
            QTest::keyClick(after, Qt::Key_Tab);
            after = QApplication::focusWidget();
        }
        // The descriptions are compared first because they make a readable failure. The pointers
        // follow, as two buttons with the same text look alike in words. After the last stop the
        // order wraps: with 12 stops, index 11 is followed by (11 + 1) % 12 = 0.
        QCOMPARE(describeFocused(after), describeFocused(stops.at((at + 1) % stops.size())));
        QCOMPARE(after, stops.at((at + 1) % stops.size()));
    }
};

QTEST_MAIN(TestFocusAfterEdit)
#include "tst_focus_after_edit.moc"
