#include "theme/theme_style.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStringList>
#include <QStyleOption>
#include <QTextBrowser>
#include <QTextCharFormat>

#include "core/palette.h"
#include "theme/theme.h"

namespace app {

namespace {

// A round sign in a palette colour with its mark cut out in the panel colour.
QIcon signIcon(const std::string& fill, const QString& mark) {
    const fl::Palette& p = fl::palette();
    QIcon icon;
    for (const int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toColor(fill));
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font = uiFont(10);
        font.setPixelSize(size * 2 / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(toColor(p.panel));
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, mark);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool inTextBrowser(const QWidget* widget) {
    for (int up = 0; widget && up < 2; ++up, widget = widget->parentWidget())
        if (qobject_cast<const QTextBrowser*>(widget))
            return true;
    return false;
}

// A focused primary button, and a chosen tab, already wear the focus colour: their mark is a
// ring of that colour in the room the style sheet leaves round them (its margin), with a gap of
// the ground inside. Qt's own double border breaks at rounded corners and, at a fractional
// scale, lets the ring run into the fill; this one is laid on whole device pixels.
bool ringedWithGap(const QWidget* w) {
    const QStringList classes =
        w->property("class").toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return classes.contains(QStringLiteral("primary")) ||
           (classes.contains(QStringLiteral("tab")) && w->property("on").toBool());
}

void paintGapRing(QWidget* w) {
    QPainter painter(w);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = std::sqrt(std::abs(toDevice.determinant()));
    const QRectF exact = toDevice.mapRect(QRectF(w->rect()));
    const QRectF outer(QPointF(std::round(exact.left()), std::round(exact.top())),
                       QPointF(std::round(exact.right()), std::round(exact.bottom())));
    // 2 px on whole device pixels, never less than two; rounded down, so that at 125 % the gap
    // of the ground keeps a whole pixel beside the box's anti-aliased edge. The radius follows
    // the box's 8 px outside its margin of 4 px.
    const qreal line = std::max(2.0, std::floor(2 * scale));
    const qreal radius = 12 * scale;
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(outer, radius, radius);
    ring.addRoundedRect(outer.adjusted(line, line, -line, -line), radius - line, radius - line);
    painter.fillPath(toDevice.inverted().map(ring), toColor(fl::palette().accent));
}

class ThemedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (qobject_cast<QPushButton*>(widget))
            widget->installEventFilter(this);
    }
    void unpolish(QWidget* widget) override {
        widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Drawn first: the button's own painting stays inside the margin the ring lies in.
        if (event->type() == QEvent::Paint) {
            auto* button = static_cast<QWidget*>(watched);
            if (button->hasFocus() && ringedWithGap(button))
                paintGapRing(button);
        }
        return QProxyStyle::eventFilter(watched, event);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        const fl::Palette& p = fl::palette();
        switch (which) {
        case SP_MessageBoxQuestion:
            return signIcon(p.accent, QStringLiteral("?"));
        case SP_MessageBoxInformation:
            return signIcon(p.accent, QStringLiteral("i"));
        case SP_MessageBoxWarning:
            return signIcon(p.c2, QStringLiteral("!"));
        case SP_MessageBoxCritical:
            return signIcon(p.bad, QStringLiteral("✕"));
        default:
            return QProxyStyle::standardIcon(which, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // A link the keyboard stands on is framed by a solid line of 2 px in the highlight
        // colour instead of a dotted one of 1 px that hardly shows. Not filled: a fill would
        // hide the pictures a link holds, drawn in the same colour.
        // Sheet views (the program's text browsers) draw their own, which frames a tile whole.
        if (hint == SH_TextControl_FocusIndicatorTextCharFormat && option) {
            if (auto* variant = qstyleoption_cast<QStyleHintReturnVariant*>(data)) {
                QTextCharFormat format;
                if (!inTextBrowser(widget))
                    format.setProperty(QTextFormat::OutlinePen,
                                       QPen(option->palette.color(QPalette::Highlight), 2));
                variant->variant = format;
            }
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

QStyle* makeThemedStyle(QStyle* base) {
    return new ThemedStyle(base);
}

} // namespace app
