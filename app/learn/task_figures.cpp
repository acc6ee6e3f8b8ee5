/*
 * Splits a task sheet into question and figures by scanning its HTML, then shows the figures in a
 * view of their own. splitTask finds the widest figure, and showFigures turns that width into a
 * request to the enclosing SideSplit. The scan matches the exact opening tags below, so a
 * paragraph opened in another way stays in the question.
 */
#include "learn/task_figures.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "widgets/side_split.h"

namespace app {

namespace {

constexpr std::string_view kFigure = "<p class=\"fig\">";
constexpr std::string_view kCaption = "<p class=\"figcap\">";
constexpr std::string_view kClose = "</p>";

// The end of the paragraph that starts at `at`, or npos.
std::size_t paragraphEnd(const std::string& html, std::size_t at) {
    const std::size_t close = html.find(kClose, at);
    return close == std::string::npos ? close : close + kClose.size();
}

// Reads the digits after the first width attribute: 420 followed by the closing quote gives 420.
// With no attribute, or no digits after it, the width stays 0.
int figureWidth(std::string_view figure) {
    // The leading space keeps out names that merely end in width, such as stroke-width.
    static constexpr std::string_view attribute = " width=\"";
    const std::size_t at = figure.find(attribute);
    int width = 0;
    if (at != std::string_view::npos) {
        const char* first = figure.data() + at + attribute.size();
        std::from_chars(first, figure.data() + figure.size(), width);
    }
    return width;
}

// A sheet view draws a figure at most this much narrower than its viewport.
constexpr int kFigureInset = 30;

} // namespace

TaskParts splitTask(const SheetContent& sheet) {
    const std::string& html = sheet.html;
    TaskParts parts;
    std::size_t copied = 0;
    for (std::size_t at = html.find(kFigure); at != std::string::npos;
         at = html.find(kFigure, copied)) {
        std::size_t end = paragraphEnd(html, at);
        // A figure paragraph that never closes stays in the question, copied with the rest after
        // the loop.
        if (end == std::string::npos)
            break;
        // A caption goes with the figure only when it follows directly, without even a space
        // between.
        if (html.compare(end, kCaption.size(), kCaption) == 0) {
            const std::size_t captionEnd = paragraphEnd(html, end);
            if (captionEnd != std::string::npos)
                end = captionEnd;
        }
        parts.question.html.append(html, copied, at - copied);
        const std::string_view figure(html.data() + at, end - at);
        parts.figures.html += figure;
        parts.figureWidth = std::max(parts.figureWidth, figureWidth(figure));
        copied = end;
    }
    parts.question.html.append(html, copied, std::string::npos);
    parts.question.images = sheet.images;
    if (parts.question.html.find("src=\"f:") == std::string::npos)
        parts.question.images.figures.clear();
    if (!parts.figures.html.empty())
        parts.figures.images = sheet.images;
    return parts;
}

SheetView* makeFigureView(QWidget* parent) {
    auto* view = new SheetView(parent);
    view->setObjectName(QStringLiteral("figure"));
    view->setFiguresWhole(true);
    view->hide();
    return view;
}

void showFigures(SheetView* view, const TaskParts& parts) {
    int wanted = 0;
    if (!parts.figures.html.empty()) {
        // Polished first, so the margins read next include those the style sets. A 420 px figure
        // with margins of 1 px then asks for 420 + 30 + 1 + 1 = 452.
        view->ensurePolished();
        const QMargins frame = view->contentsMargins();
        wanted = parts.figureWidth + kFigureInset + frame.left() + frame.right();
    }
    // Only the nearest split is asked. It is also told 0 when there are no figures, which replaces
    // the width an earlier task asked for.
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (auto* split = qobject_cast<SideSplit*>(up)) {
            split->setMainWidthWanted(view, wanted);
            break;
        }
    if (parts.figures.html.empty()) {
        view->clear();
        view->hide();
        return;
    }
    view->setContent(parts.figures);
    view->show();
}

} // namespace app
