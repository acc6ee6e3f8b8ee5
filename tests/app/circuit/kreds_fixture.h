#pragma once

// Shared helpers of the circuit page tests: the page opened in a real main window, and its
// widgets found the way a user finds them (button texts, the drawn picture, table columns).

#include <functional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "circuit/circuit_editor.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/kreds_page.h"
#include "core/json.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/label_scripts.h"
#include "widgets/value_field.h"

namespace kredstest {

inline app::KredsPage* open(app::MainWindow& window, const char* id) {
    window.navigate(QString::fromLatin1(id));
    auto* page = qobject_cast<app::KredsPage*>(window.cachedPage(QString::fromLatin1(id)));
    QCoreApplication::processEvents();
    return page;
}

// A shown window at a usual size, so the picture and the table get real widths.
inline void showWindow(app::MainWindow& window) {
    window.resize(1280, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Widgets added to a shown layout show on the event loop's next turn.
inline QPushButton* button(QWidget* page, const QString& text) {
    QCoreApplication::processEvents();
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == text && !b->isHidden())
            return b;
    return nullptr;
}

inline QStringList buttonTexts(QWidget* row) {
    QCoreApplication::processEvents();
    QStringList texts;
    for (QPushButton* b : row->findChildren<QPushButton*>())
        if (!b->isHidden())
            texts << b->text();
    return texts;
}

inline void click(QWidget* page, const QString& text) {
    QPushButton* b = button(page, text);
    QVERIFY2(b, qPrintable(text));
    QTest::mouseClick(b, Qt::LeftButton);
}

// The row that holds "Valgt:" and the edit buttons.
inline QWidget* toolRowOf(QWidget* page) {
    for (QLabel* l : page->findChildren<QLabel*>())
        if (!l->isHidden() &&
            (app::labelSource(l).startsWith(QStringLiteral("Valgt:")) ||
             app::labelSource(l) ==
                 QStringLiteral("Klik på en komponent i tegningen for at vælge den.")))
            return l->parentWidget();
    return nullptr;
}

// "Slet" is also a saved-circuits button: edit buttons are looked for in the tool row.
inline void clickTool(QWidget* page, const QString& text) {
    QCoreApplication::processEvents();
    click(toolRowOf(page), text);
}

inline app::CircuitEditor* editor(QWidget* page) {
    return page->findChild<app::CircuitEditor*>();
}

// The id of the node drawn with this label, looked up in the working circuit.
inline std::string idOf(const std::string& label) {
    std::string id;
    fl::forEachNode(fl::currentCircuit().root, [&](const fl::CNodePtr& n) {
        if (n->label == label)
            id = n->id;
    });
    return id;
}

// A press at a point of the editor, on the widget there (the picture's view or a scroll bar),
// as the mouse gives it.
inline void pressOnEditor(app::CircuitEditor* view, QPoint at) {
    QWidget* target = view->childAt(at);
    if (!target)
        target = view;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, at));
}

// A click at the centre of a node's region, scaled as drawn.
inline void clickNode(QWidget* page, const std::string& label) {
    app::CircuitEditor* view = editor(page);
    const QRectF r = view->regionRect(QString::fromStdString(idOf(label)));
    QVERIFY2(!r.isEmpty(), label.c_str());
    pressOnEditor(view, r.center().toPoint());
}

inline QTableWidget* table(QWidget* page) {
    return page->findChild<QTableWidget*>(QStringLiteral("components"));
}

inline QStringList headers(QWidget* page) {
    QTableWidget* t = table(page);
    QStringList h;
    for (int c = 0; c < t->columnCount(); ++c)
        h << t->horizontalHeaderItem(c)->text();
    return h;
}

inline int rowOf(QWidget* page, const QString& label) {
    QTableWidget* t = table(page);
    for (int r = 0; r < t->rowCount(); ++r)
        if (auto* b = qobject_cast<QPushButton*>(t->cellWidget(r, 0)); b && b->text() == label)
            return r;
    return -1;
}

// The editor of a node's cell in the column whose header starts with header; null for none.
inline QLineEdit* cell(QWidget* page, const QString& label, const QString& header) {
    QTableWidget* t = table(page);
    const int row = rowOf(page, label);
    for (int c = 0; c < t->columnCount(); ++c)
        if (t->horizontalHeaderItem(c)->text().startsWith(header) && row >= 0)
            return qobject_cast<QLineEdit*>(t->cellWidget(row, c));
    return nullptr;
}

inline void typeInto(QLineEdit* edit, const QString& text) {
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

inline app::ValueField* source(QWidget* page, const QString& symbol) {
    QCoreApplication::processEvents();
    for (app::ValueField* f : page->findChildren<app::ValueField*>())
        if (f->symbol == symbol && !f->isHidden())
            return f;
    return nullptr;
}

inline app::ResultArea* result(QWidget* page) {
    return page->findChild<app::ResultArea*>();
}

inline app::SheetView* messages(QWidget* page) {
    return page->findChild<app::SheetView*>(QStringLiteral("kredsMessages"));
}

inline app::SheetView* preview(QWidget* page) {
    return page->findChild<app::SheetView*>(QStringLiteral("savedPreview"));
}

// Runs act on the modal dialog once one is up that accepts answers (any when null); looked for
// every 10 ms for at most 5 s, so answers for a dialog and a question after it can wait
// together.
inline void whenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> accepts = {},
                      int triesLeft = 500) {
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act, accepts, triesLeft] {
        QWidget* dialog = QApplication::activeModalWidget();
        if ((!dialog || (accepts && !accepts(dialog))) && triesLeft > 0) {
            whenModal(act, accepts, triesLeft - 1);
            return;
        }
        QVERIFY(dialog);
        act(dialog);
    });
}

inline bool isMessageBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) != nullptr;
}

inline bool isInputDialog(QWidget* w) {
    return qobject_cast<QInputDialog*>(w) != nullptr;
}

// Answers the next message box with the button of this text; text gets its text.
inline void answer(const QString& choice, QString* text = nullptr) {
    whenModal(
        [choice, text](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            if (text)
                *text = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == choice) {
                    b->click();
                    return;
                }
            QFAIL("no such button");
        },
        isMessageBox);
}

// As answer, and the question's window saved as dir/name.png first when a folder is set, for
// looking at it.
inline void answerAndKeep(const QString& choice, QString* text, const QString& dir,
                          const QString& name) {
    if (dir.isEmpty())
        return answer(choice, text);
    whenModal(
        [=](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (text)
                *text = box->text();
            dialog->grab().save(dir + "/" + name + ".png");
            for (QAbstractButton* b : box->buttons())
                if (b->text() == choice)
                    b->click();
        },
        isMessageBox);
}

// Answers the next text question with text, or cancels it when text is null.
inline void answerText(const char* text, QString* initial = nullptr) {
    whenModal(
        [text, initial](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input);
            if (initial)
                *initial = input->textValue();
            if (!text) {
                input->reject();
                return;
            }
            input->setTextValue(QString::fromUtf8(text));
            input->accept();
        },
        isInputDialog);
}

// Replaces the drawing through the clipboard, as a user would bring in a prepared circuit.
inline void pasteCircuit(QWidget* page, const std::string& json) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(json));
    click(page, QStringLiteral("Indsæt kredsløb"));
}

inline std::string storedCircuit(const char* key) {
    return shelltest::stored(key).dump(0);
}

inline std::string working() {
    return fl::circuitToJson(fl::currentCircuit()).dump(0);
}

// A fresh store and no working circuit loaded, as after a start on new data.
inline void freshCircuitState() {
    fl::resetCircuitState();
}

// Clicks the first link in the view whose text is label, at its anchor; its target, or "" when
// there is none.
inline QString clickChip(app::SheetView* view, const QString& label) {
    // A long sheet comes a little after Beregn; the student clicks it once it is there.
    view->finishLayout();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            // A number and its unit stand together: read their no-break space as a blank.
            if (!it.fragment().charFormat().anchorHref().isEmpty() &&
                it.fragment().text().replace(QChar::Nbsp, u' ').contains(label)) {
                QTextCursor cursor(view->document());
                cursor.setPosition(it.fragment().position() + 1);
                const QPoint at = view->cursorRect(cursor).center();
                const QString href = view->anchorAt(at);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                return href;
            }
    return {};
}

// R1 with 10 Ω in series with a parallel group A of R2 and R3, direct current.
inline const char* const kGroupCircuit =
    "{\"mode\":\"dc\",\"src\":{\"U\":\"\",\"f\":\"50\"},\"sel\":null,\"root\":{\"k\":\"S\","
    "\"id\":\"root\",\"ch\":[{\"k\":\"R\",\"id\":\"n1\",\"v\":\"10\"},{\"k\":\"P\",\"id\":"
    "\"n2\",\"ch\":[{\"k\":\"R\",\"id\":\"n3\",\"v\":\"\"},{\"k\":\"R\",\"id\":\"n4\","
    "\"v\":\"\"}]}]}}";

// A direct-current circuit of count resistors of 1 Ω in series, or in parallel (a parallel
// root, read as one parallel group).
inline std::string resistorsInSeries(int count, bool parallel = false) {
    fl::JsonValue c = fl::JsonValue::makeObject();
    c["mode"] = "dc";
    c["src"] = fl::JsonValue::makeObject();
    fl::JsonValue& root = c["root"];
    root["k"] = parallel ? "P" : "S";
    root["id"] = "root";
    fl::JsonValue& ch = root["ch"];
    ch = fl::JsonValue::makeArray();
    for (int i = 1; i <= count; ++i) {
        fl::JsonValue r = fl::JsonValue::makeObject();
        r["k"] = "R";
        r["id"] = "n" + std::to_string(i);
        r["v"] = "1";
        ch.arrayValue.push_back(r);
    }
    return c.dump(0);
}

inline std::string resistorsInParallel(int count) {
    return resistorsInSeries(count, true);
}

} // namespace kredstest
