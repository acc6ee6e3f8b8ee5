#pragma once

// Driving a calculator page of a real main window through its widgets: fields by key, choice
// rows by label, buttons by text, and what the page shows.

#include <cmath>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "tools/tool_page.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace pagedriver {

inline app::ToolPage* open(app::MainWindow& window, const char* id) {
    window.navigate(QString::fromLatin1(id));
    return qobject_cast<app::ToolPage*>(window.cachedPage(QString::fromLatin1(id)));
}

inline app::Card* form(app::ToolPage* page) {
    return page->findChild<app::Card*>();
}

// Any value field of the page with this key, on the card or in a panel of its own.
inline app::ValueField* field(app::ToolPage* page, const char* key) {
    for (app::ValueField* f : form(page)->findChildren<app::ValueField*>())
        if (f->symbol == QString::fromLatin1(key) && !f->isHidden())
            return f;
    return nullptr;
}

// The field shows the error look ("err") that a refused value gets.
inline bool marked(app::ToolPage* page, const char* key) {
    app::ValueField* f = field(page, key);
    return f && f->edit->property("class").toString() == QStringLiteral("err");
}

// The keys, among those given, whose fields show the error look, in the order given.
inline std::vector<std::string> markedOf(app::ToolPage* page,
                                         std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const char* key : keys)
        if (marked(page, key))
            out.emplace_back(key);
    return out;
}

inline QString text(app::ToolPage* page, const char* key) {
    app::ValueField* f = field(page, key);
    return f ? f->text() : QStringLiteral("<no field>");
}

// The card's own field with this key, as the card looks it up.
inline app::ValueField* cardField(app::ToolPage* page, const char* key) {
    return form(page)->field(QString::fromLatin1(key));
}

// Types on after what the card's field holds.
inline void typeOn(app::ToolPage* page, const char* key, const char* typed) {
    QTest::keyClicks(cardField(page, key)->edit, QString::fromUtf8(typed));
}

// Replaces the field's text as a user would: select all, type.
inline void type(app::ToolPage* page, const char* key, const char* typed) {
    app::ValueField* f = field(page, key);
    QVERIFY2(f, key);
    f->edit->selectAll();
    QTest::keyClick(f->edit, Qt::Key_Delete);
    QTest::keyClicks(f->edit, QString::fromUtf8(typed));
}

// The combo box of the choice row labelled exactly so.
inline QComboBox* choice(app::ToolPage* page, const char* label) {
    for (QComboBox* box : form(page)->findChildren<QComboBox*>()) {
        const auto labels = box->parentWidget()->findChildren<QLabel*>();
        if (!labels.isEmpty() && labels.front()->text() == QString::fromUtf8(label))
            return box;
    }
    return nullptr;
}

inline bool rowVisible(app::ToolPage* page, const char* label) {
    QComboBox* box = choice(page, label);
    return box && !box->parentWidget()->isHidden();
}

// Picks the item with this text, as a user's choice in the list does.
inline void choose(app::ToolPage* page, const char* label, const char* itemText) {
    QComboBox* box = choice(page, label);
    QVERIFY2(box, label);
    const int index = box->findText(QString::fromUtf8(itemText));
    QVERIFY2(index >= 0, itemText);
    box->setCurrentIndex(index);
}

inline QString current(app::ToolPage* page, const char* label) {
    QComboBox* box = choice(page, label);
    return box ? box->currentData().toString() : QStringLiteral("<no row>");
}

inline QPushButton* button(QWidget* in, const char* label) {
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(label))
            return b;
    return nullptr;
}

inline void click(QWidget* in, const char* label) {
    QPushButton* b = button(in, label);
    QVERIFY2(b, label);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline std::string result(app::ToolPage* page) {
    return page->findChild<app::ResultArea*>()->view()->html();
}

// The form card's own sheet views: a live figure (when the page has one) first, the notes
// last.
inline app::SheetView* notes(app::ToolPage* page) {
    const auto views = form(page)->findChildren<app::SheetView*>(Qt::FindDirectChildrenOnly);
    return views.isEmpty() ? nullptr : views.back();
}

inline app::SheetView* figure(app::ToolPage* page) {
    const auto views = form(page)->findChildren<app::SheetView*>(Qt::FindDirectChildrenOnly);
    return views.size() == 2 ? views.front() : nullptr;
}

inline std::string figureSvg(app::ToolPage* page) {
    app::SheetView* view = figure(page);
    if (!view || view->images().figures.empty())
        return std::string();
    return view->images().figures.front();
}

inline std::string stored(const std::string& key) {
    const fl::JsonValue v = shelltest::stored(key);
    return v.kind == fl::JsonValue::String ? v.stringValue : std::string("<none>");
}

inline void store(const std::string& key, const std::string& value) {
    fl::KeyValueStore::instance().set(key, fl::JsonValue(value));
}

inline std::vector<std::string> resultNames(const app::MainWindow& window) {
    std::vector<std::string> names;
    for (const app::ResultEntry& e : window.resultList())
        names.push_back(e.name);
    return names;
}

// The newest value of that name in the results list, or NaN.
inline double listed(const app::MainWindow& window, const std::string& name) {
    for (const app::ResultEntry& e : window.resultList())
        if (e.name == name)
            return e.value;
    return std::nan("");
}

// What a restart reads: the store adopted again from its file.
inline void reloadStore() {
    QVERIFY(fl::KeyValueStore::instance().load());
}

} // namespace pagedriver
