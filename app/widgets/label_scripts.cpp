/*
 * Rewrites a label's HTML so that its indices and exponents get an explicit pixel size when the
 * label's font would leave them too small. The label carries both the source and the rewritten
 * text as dynamic properties. One event filter, shared by the labels, goes back to the source on a
 * font change and sizes it afresh, so the rewriting never piles up on its own output.
 */
#include "widgets/label_scripts.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

#include "sheet/readable_scripts.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

constexpr char kSource[] = "_ampeloraScriptSource";
constexpr char kShown[] = "_ampeloraScriptShown";

bool holdsScripts(const QString& html) {
    return html.contains(QLatin1String("<sub"), Qt::CaseInsensitive) ||
           html.contains(QLatin1String("<sup"), Qt::CaseInsensitive);
}

QString sizedFor(const QString& html, const QFont& font) {
    const double smallest = smallestLetterAllowed();
    // The 0.01 lets a size pass that misses the limit only by rounding.
    if (!holdsScripts(html) || scriptPixels(font) >= smallest - 0.01)
        return html;
    const int pixels = readableScriptFontPixels(smallest);
    // Qt makes a line as tall as the font of its scripts before it shrinks them: every line of
    // the label gets that height, not only the ones that hold a script.
    QFont script(font);
    script.setPixelSize(pixels);
    const QFontMetricsF scriptMetrics(script);
    const QFontMetricsF textMetrics(font);
    // Ascent and descent are compared separately, as either font may lead in one of them. Ascents
    // of 11.2 and 14.5 with descents of 3.1 and 3.0 give 17.6, so a line of 18.
    const int line = int(std::ceil(std::max(scriptMetrics.ascent(), textMetrics.ascent()) +
                                   std::max(scriptMetrics.descent(), textMetrics.descent())));
    // Matches bare tags only; one that carries attributes stays as written.
    static const QRegularExpression opening(QStringLiteral("<(sub|sup)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString raised = html;
    // The captured name is put back, so sub stays sub and the closing tags still match.
    raised.replace(opening, QStringLiteral("<\\1 style=\"font-size:") + QString::number(pixels) +
                                QStringLiteral("px\">"));
    return QStringLiteral("<p style=\"line-height:") + QString::number(line) +
           QStringLiteral("px; -qt-line-height-type:fixed\">") + raised + QStringLiteral("</p>");
}

// Records exactly the string handed to setText, since labelSource later compares the two for
// equality.
void show(QLabel* label, const QString& source) {
    const QString shown = sizedFor(source, label->font());
    label->setProperty(kSource, source);
    label->setProperty(kShown, shown);
    label->setText(shown);
}

// One for all labels: sizes a label's scripts again when its font changes.
class ScriptSizer : public QObject {
public:
    using QObject::QObject;

protected:
    // The label already has its new font when this event arrives, so show measures with the right
    // one. Returning false lets the label handle the event as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FontChange)
            return false;
        if (auto* label = qobject_cast<QLabel*>(watched))
            show(label, labelSource(label));
        return false;
    }
};

} // namespace

void setLabelText(QLabel* label, const QString& html) {
    static QPointer<ScriptSizer> sizer;
    // The sizer is a child of the application and goes with it; the QPointer then turns null, and
    // a later application gets a new one.
    if (!sizer)
        sizer = new ScriptSizer(QCoreApplication::instance());
    label->setTextFormat(Qt::RichText);
    show(label, html);
    // Text without scripts comes out of sizedFor unchanged at any font, so it needs no filter.
    // Installing the same filter again does not double it.
    if (holdsScripts(html))
        label->installEventFilter(sizer);
}

QString labelSource(const QLabel* label) {
    const QString text = label->text();
    // A mismatch means someone called setText directly; the stored source is then stale and the
    // label's own text counts.
    return text == label->property(kShown).toString() ? label->property(kSource).toString() : text;
}

} // namespace app
