#pragma once

// Column labels of a table header that do not fit their section: wider than it, or, for a
// header that wraps its labels, more lines than its height holds. Measured with the font
// metrics and the style sheet's 4 px section padding, not with the header's own sizing.

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>

namespace shelltest {

inline QStringList cutHeaderLabels(const QHeaderView* header) {
    QStringList faults;
    if (!header || header->isHidden() || !header->model())
        return faults;
    constexpr int padding = 4;
    const QFontMetrics fm(header->font());
    const bool wraps = (int(header->defaultAlignment()) & Qt::TextWordWrap) != 0;
    const int height = header->height() - 2 * padding;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = header->model()->headerData(i, header->orientation()).toString();
        const int width = header->sectionSize(i) - 2 * padding;
        const QRect needed = wraps ? fm.boundingRect(QRect(0, 0, std::max(width, 1), 10000),
                                                     Qt::AlignCenter | Qt::TextWordWrap, text)
                                   : QRect(0, 0, fm.horizontalAdvance(text), fm.height());
        if (needed.width() > width || needed.height() > height)
            faults << QStringLiteral("header \"%1\" needs %2x%3 in %4x%5")
                          .arg(text)
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(width)
                          .arg(height);
    }
    return faults;
}

} // namespace shelltest
