#include "widgets/wrapping_header.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyleOptionHeader>

namespace app {

WrappingHeader::WrappingHeader(QAbstractItemView* table, std::set<int> fitted)
    : QHeaderView(Qt::Horizontal, table), fitted(std::move(fitted)) {
    setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    setTextElideMode(Qt::ElideNone);
    // Every width is set here, from the real width: a section that sized itself would do so
    // after the others had shared out the room, and the table would run out of its view.
    setSectionResizeMode(QHeaderView::Fixed);
}

void WrappingHeader::fit() {
    const int n = count();
    auto* table = qobject_cast<QAbstractItemView*>(parentWidget());
    int rest = viewport()->width();
    // The fitted columns first; the others share what they leave.
    std::vector<int> shared;
    for (int i = 0; i < n; ++i) {
        if (!fitted.count(i)) {
            shared.push_back(i);
            continue;
        }
        int wanted = std::max(minimumSectionSize(), sectionSizeHint(i));
        if (table)
            wanted = std::max(wanted, table->sizeHintForColumn(i));
        resizeSection(i, wanted);
        rest -= wanted;
    }
    std::vector<int> least;
    for (int i : shared)
        least.push_back(std::max(minimumSectionSize(), widestWord(i)));
    // Columns that need more than an equal share get what they need; the others split the
    // remainder evenly.
    std::vector<bool> atLeast(least.size(), false);
    const auto shareOut = [&](int& free, int& sharing) {
        free = rest;
        sharing = 0;
        for (std::size_t j = 0; j < least.size(); ++j) {
            if (atLeast[j])
                free -= least[j];
            else
                ++sharing;
        }
    };
    int free = 0;
    int sharing = 0;
    for (bool changed = true; changed;) {
        changed = false;
        shareOut(free, sharing);
        if (sharing == 0)
            break;
        const int share = free / sharing;
        for (std::size_t j = 0; j < least.size(); ++j)
            if (!atLeast[j] && least[j] > share) {
                atLeast[j] = true;
                changed = true;
            }
    }
    shareOut(free, sharing);
    for (std::size_t j = 0; j < least.size(); ++j) {
        int width = least[j];
        if (!atLeast[j]) {
            width = free / sharing;
            free -= width;
            --sharing;
        }
        resizeSection(shared[j], width);
    }
    // The height follows the widths: drop the cached size and lay the table out again.
    if (n > 0)
        headerDataChanged(Qt::Horizontal, 0, n - 1);
    emit geometriesChanged();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

void WrappingHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    fit();
}

QSize WrappingHeader::sectionSizeFromContents(int logical) const {
    QSize size = QHeaderView::sectionSizeFromContents(logical);
    const QString text = label(logical);
    const QFontMetrics fm(font());
    const int room = sectionSize(logical) - frame(logical);
    if (room > 0) {
        const int high =
            fm.boundingRect(QRect(0, 0, room, 10000), Qt::AlignCenter | Qt::TextWordWrap, text)
                .height();
        size.rheight() += std::max(0, high - fm.height());
    }
    return size;
}

QString WrappingHeader::label(int logical) const {
    return model() ? model()->headerData(logical, orientation()).toString() : QString();
}

int WrappingHeader::frame(int logical) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logical;
    option.rect = QRect(0, 0, 1000, 100);
    return 1000 - style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width();
}

int WrappingHeader::widestWord(int logical) const {
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& word : label(logical).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest + frame(logical) + 2;
}

} // namespace app
