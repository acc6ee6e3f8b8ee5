#pragma once

// What the installation pages' widget tests share: clicking a link of a sheet where it is
// drawn, finding buttons by their text and reading stored strings.

#include <string>

#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "sheet/sheet_view.h"

namespace insttest {

// The middle of the first character of the link's text in the view, or (-1, -1).
inline QPoint anchorPoint(app::SheetView* view, const QString& href) {
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(view->document());
                cursor.setPosition(it.fragment().position());
                const QRect before = view->cursorRect(cursor);
                cursor.setPosition(it.fragment().position() + 1);
                const QRect after = view->cursorRect(cursor);
                return QPoint((before.left() + after.left()) / 2, before.center().y());
            }
    return QPoint(-1, -1);
}

// Clicks the link where it is drawn; false when the sheet has no such link.
inline bool clickLink(app::SheetView* view, const QString& href) {
    const QPoint at = anchorPoint(view, href);
    if (at.x() < 0 || view->anchorAt(at) != href)
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

inline QPushButton* button(QWidget* in, const QString& text) {
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The stored string, or "<none>" when the key holds no string.
inline std::string storedText(const std::string& key) {
    const fl::JsonValue v = fl::KeyValueStore::instance().get(key, fl::JsonValue());
    return v.kind == fl::JsonValue::String ? v.stringValue : std::string("<none>");
}

inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace insttest
