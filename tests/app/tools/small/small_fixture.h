#pragma once

// What the small tools' widget tests share: opening a page by navigation, finding its
// buttons by text and reading the store and the results list.

#include <string>
#include <vector>

#include <QPushButton>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "shell/main_window.h"

namespace smalltest {

// The page of id, made and shown by navigation, as its class.
template <typename P> P* open(app::MainWindow& window, const char* id) {
    window.navigate(QString::fromLatin1(id));
    return qobject_cast<P*>(window.cachedPage(QString::fromLatin1(id)));
}

inline QPushButton* button(QWidget* in, const QString& text) {
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(in))
            return b;
    return nullptr;
}

inline void click(QWidget* in, const char* text) {
    QPushButton* b = button(in, QString::fromUtf8(text));
    QVERIFY2(b, text);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void store(const std::string& key, const char* json) {
    fl::JsonValue v;
    QVERIFY2(fl::parseJson(json, v), json);
    fl::KeyValueStore::instance().set(key, v);
}

inline std::string stored(const std::string& key) {
    return fl::KeyValueStore::instance().get(key, fl::JsonValue()).dump();
}

inline std::vector<std::string> resultNames(const app::MainWindow& window) {
    std::vector<std::string> names;
    for (const app::ResultEntry& e : window.resultList())
        names.push_back(e.name);
    return names;
}

} // namespace smalltest
