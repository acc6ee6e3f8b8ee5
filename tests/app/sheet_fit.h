#pragma once

// Whether the figures of the sheets under a widget keep to their views: none drawn wider than
// its view, and one too wide for it shown in a frame of its own that lies within the view,
// scrolls to the whole figure, has its bar right under the figure and marks each side beyond
// which more of the figure lies.

#include <cmath>

#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include "sheet/sheet_view.h"

namespace sheetfit {

inline QStringList sheetFaults(QWidget* root) {
    QStringList faults;
    for (app::SheetView* sheet : root->findChildren<app::SheetView*>()) {
        if (!sheet->isVisible() || sheet->html().empty())
            continue;
        const QString name = sheet->objectName().isEmpty()
                                 ? QString::fromStdString(sheet->html().substr(0, 40))
                                 : sheet->objectName();
        const int view = sheet->viewport()->width();
        // No figure reaches past the view: one that is too wide has a frame of its own.
        for (QTextBlock block = sheet->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                if (image.isValid() && image.name().startsWith(QStringLiteral("f:")) &&
                    image.width() > view)
                    faults << QStringLiteral("%1: a figure %2 wide in %3")
                                  .arg(name)
                                  .arg(image.width())
                                  .arg(view);
            }
        for (QScrollArea* frame : sheet->viewport()->findChildren<QScrollArea*>(
                 QStringLiteral("figureFrame"), Qt::FindDirectChildrenOnly)) {
            if (!frame->isVisible())
                continue;
            const QWidget* figure = frame->widget();
            const QScrollBar* bar = frame->horizontalScrollBar();
            if (frame->x() < 0 || frame->geometry().right() >= view)
                faults << QStringLiteral("%1: figure frame at %2..%3 in %4")
                              .arg(name)
                              .arg(frame->x())
                              .arg(frame->geometry().right())
                              .arg(view);
            if (!bar->isVisible() || bar->maximum() + frame->viewport()->width() < figure->width())
                faults << QStringLiteral("%1: a figure %2 wide in a frame %3 wide without its bar")
                              .arg(name)
                              .arg(figure->width())
                              .arg(frame->viewport()->width());
            // A side beyond which more of the figure lies is marked, from either end of the bar.
            QScrollBar* scroll = frame->horizontalScrollBar();
            const int was = scroll->value();
            for (const int at : {scroll->minimum(), scroll->maximum()}) {
                scroll->setValue(at);
                for (const bool right : {false, true}) {
                    const auto* cue = frame->findChild<QWidget*>(
                        right ? QStringLiteral("moreRight") : QStringLiteral("moreLeft"));
                    const bool more = right ? at < scroll->maximum() : at > scroll->minimum();
                    const QRect shown = frame->viewport()->geometry();
                    const bool marked = cue && cue->isVisibleTo(frame) &&
                                        (right ? cue->geometry().right() == shown.right()
                                               : cue->x() == shown.left());
                    if (marked != more)
                        faults << QStringLiteral("%1: scrolled to %2 of %3, the %4 side %5")
                                      .arg(name)
                                      .arg(at)
                                      .arg(scroll->maximum())
                                      .arg(right ? QStringLiteral("right") : QStringLiteral("left"))
                                      .arg(more
                                               ? QStringLiteral("holds more, unmarked")
                                               : QStringLiteral("is marked, with nothing past it"));
                }
            }
            scroll->setValue(was);
            if (bar->isVisible() &&
                std::abs(bar->mapTo(frame, QPoint()).y() - figure->height()) > 1)
                faults << QStringLiteral("%1: the figure's bar at %2, the figure %3 high")
                              .arg(name)
                              .arg(bar->mapTo(frame, QPoint()).y())
                              .arg(figure->height());
        }
    }
    return faults;
}

} // namespace sheetfit
