#pragma once

// A sheet laid out for print: one long page in the light theme, every step and answer shown,
// cut into A4 pages where no step, headed table, equation, row or line is split.

#include <atomic>
#include <memory>
#include <vector>

#include <QSize>
#include <QTextDocument>

#include "print/page_cuts.h"
#include "sheet/sheet_view.h"

namespace app {

// The header over each page and the page number under it, at 100 % text: their small letters as
// tall as the running text's smallest, since paper cannot be zoomed.
inline constexpr int kPrintHeaderSpace = 24;
inline constexpr int kPrintFooterSpace = 20;
inline constexpr double kPrintHeaderPoints = 10;

struct PrintLayout {
    std::unique_ptr<QTextDocument> document;
    std::vector<PrintPage> pages; // what each page shows of the long layout
    qreal total = 0;              // the document's height
    qreal shrink = 1;     // what the pages are drawn at: below 1 for what cannot wrap narrower
    qreal pageHeight = 0; // a page's body in document coordinates
};

// The width and the body height of an A4 page in pixels at 96 dpi, header and footer taken off
// at the current text size.
QSize printBodySize();

// The content as print lays it out on pages of that body size; formulas and figures are drawn
// in the ink colour. Call with the light palette current.
// Laid out on any thread: it reads no palette but the calling thread's. Gives up between its
// passes, with no pages, once *stop is set.
PrintLayout layOutForPrint(const SheetContent& content, QSize body, const QColor& ink,
                           const std::atomic<bool>* stop = nullptr);

} // namespace app
