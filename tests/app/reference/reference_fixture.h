#pragma once

// What the reference page tests share: clicking a link of a sheet where it is drawn, reading
// the chips of a chip row, and answering a modal dialog once it is up.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include "sheet/sheet_view.h"

namespace reftest {

// Centre of the first character of the link's text, in viewport coordinates; (-1, -1) without it.
inline QPoint anchorPoint(app::SheetView* view, const QString& href) {
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(view->document());
                cursor.setPosition(it.fragment().position() + 1);
                return view->cursorRect(cursor).center();
            }
    return {-1, -1};
}

// How much wider the sheet is than its view, so that it scrolls sideways; "" when it is not.
inline QString widerThanView(app::SheetView* view) {
    const double width = view->document()->size().width();
    if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
        width <= view->viewport()->width() + 1)
        return {};
    return QStringLiteral("%1 in %2").arg(width).arg(view->viewport()->width());
}

// Clicks the link where it is drawn; false when the sheet has no such link.
inline bool clickLink(app::SheetView* view, const QString& href) {
    const QPoint at = anchorPoint(view, href);
    if (at.x() < 0)
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// The visible push buttons of a row, in layout order, with their "sel" marks.
struct Chip {
    QString text;
    bool sel = false;
    QPushButton* button = nullptr;
};
inline std::vector<Chip> chipsOf(QWidget* row) {
    std::vector<Chip> out;
    QLayout* layout = row->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(layout->itemAt(i)->widget()))
            out.push_back({button->text(), button->property("sel").toBool(), button});
    return out;
}

inline QPushButton* chipNamed(QWidget* row, const QString& text) {
    for (const Chip& chip : chipsOf(row))
        if (chip.text == text)
            return chip.button;
    return nullptr;
}

// Runs act on the modal dialog once it is up (after any dialog of the same kind before it).
inline void whenModal(std::function<void(QWidget*)> act, int tries = 200) {
    QTimer::singleShot(10, [act, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog && tries > 0) {
            whenModal(act, tries - 1);
            return;
        }
        QVERIFY(dialog);
        act(dialog);
    });
}

// Clicks the dialog's button with this text.
inline bool clickButton(QWidget* dialog, const QString& text) {
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->text().remove(QLatin1Char('&')) == text && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    return false;
}

} // namespace reftest
