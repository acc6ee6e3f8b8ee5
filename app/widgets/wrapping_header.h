#pragma once

#include <set>

#include <QHeaderView>

namespace app {

// A table's column header for narrow rooms: the columns named as fitted take what their
// contents need, the others share the room left, each still as wide as its header's longest
// word, and a header wider than its column wraps onto more lines instead of being cut.
class WrappingHeader : public QHeaderView {
public:
    WrappingHeader(QAbstractItemView* table, std::set<int> fitted);

    // Run when the columns or the rows change; the width is followed by itself.
    void fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sectionSizeFromContents(int logical) const override;

private:
    QString label(int logical) const;
    // What the style takes of a section's width beside its label: padding and borders.
    int frame(int logical) const;
    // The section width that holds the label's longest word on a line of its own.
    int widestWord(int logical) const;

    std::set<int> fitted;
};

} // namespace app
