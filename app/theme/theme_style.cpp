#include "theme/theme_style.h"

#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QProxyStyle>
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

class ThemedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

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
