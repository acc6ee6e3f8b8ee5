#include "theme/theme_style.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>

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
};

} // namespace

QStyle* makeThemedStyle(QStyle* base) {
    return new ThemedStyle(base);
}

} // namespace app
