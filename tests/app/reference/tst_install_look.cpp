// Renders the conductor colours, the IP tables and a few colour flash cards in the light and the
// dark theme, checks that every colour swatch is shown framed and saves the pictures as PNG files
// in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <cmath>
#include <functional>
#include <string>

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include "core/palette.h"
#include "core/settings.h"
#include "learn/progress/card_face.h"
#include "reference/conductor_figures.h"
#include "reference/inst_cards.h"
#include "reference/install_page.h"
#include "reference/network_figures.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

// WCAG 2 contrast of two drawn colours, computed here from the pixels.
double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The figure as the sheet shows it: drawn 1:1 on the panel colour.
QImage drawn(const std::string& svg, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(QString::fromStdString(fl::palette().panel)));
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

// One conductor of a figure: a point on its fill and a point just outside its outline, where
// the surface it lies on shows.
struct Probe {
    QString what;
    QPoint fill;
    QPoint beside;
};

std::vector<Probe> conductorProbes() {
    std::vector<Probe> out;
    const char* codes[] = {"L1", "L2", "L3", "N", "PE", "PEN"};
    for (int i = 0; i < 6; ++i) {
        const int y = 26 + 40 * i;
        out.push_back({QString("bar ") + codes[i], {114, y}, {114, y - 9 - 2}});
    }
    const auto cores = [&](QPointF centre, double ring, std::vector<const char*> keys) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const double angle = (double(k) * 360 / double(keys.size()) - 90) * M_PI / 180;
            const QPointF core = centre + ring * QPointF(std::cos(angle), std::sin(angle));
            const QPointF outward = QPointF(std::cos(angle), std::sin(angle)) * 15;
            const auto pixel = [](QPointF p) {
                return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
            };
            out.push_back(
                {QString("core ") + keys[k], pixel(core + QPointF(7, 0)), pixel(core + outward)});
        }
    };
    cores({600, 62}, 25, {"brun", "sort", "grå", "blå", "gy"});
    cores({600, 190}, 17, {"brun", "blå", "gy"});
    return out;
}

std::vector<Probe> rj45Probes() {
    std::vector<Probe> out;
    for (int centre : {393, 593})
        for (int pin = 1; pin <= 8; ++pin) {
            const int x = centre - 70 + 20 * (pin - 1);
            out.push_back({QString("wire %1 at %2").arg(pin).arg(centre), {x, 77}, {x - 9, 77}});
        }
    return out;
}

std::vector<Probe> poeProbes() {
    std::vector<Probe> out;
    for (int row = 0; row < 3; ++row)
        for (int pin = 1; pin <= 8; ++pin) {
            const int x = 300 + 40 * (pin - 1), y = 50 + 50 * row;
            out.push_back(
                {QString("PoE row %1 pin %2").arg(row).arg(pin), {x + 6, y + 15}, {x + 6, y + 12}});
        }
    return out;
}

std::string colourCards() {
    std::string html = "<div class=\"card\">";
    for (const fl::InstCard& card : fl::allInstCards())
        if (card.id == "in:farve:L2" || card.id == "in:farve:N" || card.id == "in:farve:PEN" ||
            card.id == "in:farve:1f")
            html += card.answer + "<hr>";
    return html + "</div>";
}

} // namespace

class TestInstallLook : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { app::setThemeMode(0); }

    void everyConductorStandsOutFromWhatItLiesOn_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // A conductor whose fill matches its surface reads as an empty outline (the black L2 on
    // the dark page): its fill must differ from the surface just outside its outline, which a
    // plate under it may give.
    void everyConductorStandsOutFromWhatItLiesOn() {
        QFETCH(bool, dark);
        const fl::Palette saved = fl::palette();
        fl::palette() = dark ? fl::Palette::makeDark() : fl::Palette{};
        struct Figure {
            const char* name;
            std::function<std::string()> svg;
            int width, height;
            std::vector<Probe> probes;
        };
        const Figure figures[] = {
            {"conductors", fl::conductorColourFigure, 680, 262, conductorProbes()},
            {"rj45", fl::rj45Figure, 680, 310, rj45Probes()},
            {"poe", fl::poeFigure, 680, 190, poeProbes()},
        };
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        for (const Figure& f : figures) {
            const QImage image = drawn(f.svg(), f.width, f.height);
            if (!dir.isEmpty())
                QVERIFY(image.save(QDir(dir).filePath(
                    QString("figure-%1-%2.png").arg(f.name, dark ? "dark" : "light"))));
            for (const Probe& p : f.probes) {
                const QColor fill = image.pixelColor(p.fill), beside = image.pixelColor(p.beside);
                QVERIFY2(
                    contrast(fill, beside) >= 1.5,
                    qPrintable(QString("%1: %2 on %3").arg(p.what, fill.name(), beside.name())));
            }
        }
        fl::palette() = saved;
    }

    void rendersInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("swatches");
        // Conductors (PEN's green-yellow and blue in one frame) and both RJ45 pin orders; the
        // cards of L2, N, PEN (two runs with a blank between) and the single-phase cable.
        const std::pair<const char*, int> cases[] = {{"farve", 6 + 16}, {"ip", 0}, {"cards", 7}};
        for (const auto& [what, swatches] : cases) {
            QTest::newRow(qPrintable(QString("light ") + what)) << 1 << what << swatches;
            QTest::newRow(qPrintable(QString("dark ") + what)) << 2 << what << swatches;
        }
    }

    void rendersInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, what);
        QFETCH(int, swatches);
        fl::settings() = fl::Settings();
        app::setThemeMode(mode);
        app::SheetView view;
        view.resize(720, 100);
        const std::string id = what.toStdString();
        if (id == "cards")
            view.setProvider(colourCards);
        else
            view.setProvider([id] { return app::InstallPage::renderSection(id, "IP44"); });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(30);
        // Every swatch is shown as a framed picture, none as bare coloured blanks.
        const QString shown = view.document()->toHtml();
        QCOMPARE(shown.count("data:image/svg+xml;base64,"), swatches);
        const QImage shot = view.grab().toImage();
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(
                QString("install-%1-%2.png").arg(what, mode == 1 ? "light" : "dark"))));
    }
    // Not a check: with AMPELORA_SHOT_DIR set, the symbol pages and the symbol flash cards as
    // shown, for a look by eye at how each symbol is drawn.
    void symbolShots() {
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        fl::settings() = fl::Settings();
        app::setThemeMode(1);
        const auto shoot = [&](const QString& name, std::function<std::string()> provider,
                               int height) {
            app::SheetView view;
            view.resize(760, height);
            view.setProvider(std::move(provider));
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QTest::qWait(50);
            QVERIFY(view.grab().toImage().save(QDir(dir).filePath(name + ".png")));
        };
        for (const char* section : {"sym", "plan"})
            shoot(
                QString("symbols-%1").arg(section),
                [section] { return app::InstallPage::renderSection(section, "IP44"); }, 1500);
        for (const char* card : {"co", "relay", "push", "nc"})
            shoot(
                QString("card-%1").arg(card),
                [card] {
                    return "<div class=\"card\">" +
                           fl::cardFace(std::string("in:sym:") + card, "nf", true, false) +
                           "</div>";
                },
                360);
    }
};

QTEST_MAIN(TestInstallLook)
#include "tst_install_look.moc"
