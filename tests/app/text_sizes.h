#pragma once

// The point size at which a laid-out sheet shows a piece of text, read from the document the
// sheet view built, so tests can compare a heading with the text it heads.

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace shelltest {

// The size of the first fragment that is exactly the text (exact) or holds it; 0 when none.
inline double shownPointSize(const QTextDocument* document, const QString& text, bool exact) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString shown = fragment.text().trimmed();
            if (exact ? shown != text : !shown.contains(text))
                continue;
            const QTextCharFormat format = fragment.charFormat();
            return format.hasProperty(QTextFormat::FontPointSize)
                       ? format.fontPointSize()
                       : document->defaultFont().pointSizeF();
        }
    return 0;
}

} // namespace shelltest
