/*
 * Switches the root frame between card and plain by editing a copy of its current format, so
 * properties not set here are kept.
 */
#include "sheet/card_frame.h"

#include <QTextDocument>
#include <QTextFrame>

#include "core/palette.h"
#include "theme/theme.h"

namespace app {

void frameAsCard(QTextDocument* document, bool card, const QMarginsF& around) {
    const fl::Palette& p = fl::palette();
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    format.setLeftMargin(around.left());
    format.setRightMargin(around.right());
    format.setTopMargin(around.top());
    format.setBottomMargin(around.bottom());
    format.setBorder(card ? 1 : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(toColor(p.line));
    format.setPadding(card ? 14 : 0);
    // The copy may still carry the panel colour from an earlier card, so a plain frame has to
    // clear it.
    if (card)
        format.setBackground(toColor(p.panel));
    else
        format.clearBackground();
    // Setting a frame format makes Qt lay the document out again, so an unchanged one is not set.
    if (format != document->rootFrame()->frameFormat())
        document->rootFrame()->setFrameFormat(format);
}

} // namespace app
