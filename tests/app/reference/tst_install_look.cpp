// Renders the conductor colours, the IP tables and a few colour flash cards in the light and the
// dark theme, checks that every colour swatch is shown framed and saves the pictures as PNG files
// in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <string>

#include <QDir>
#include <QtTest>

#include "core/palette.h"
#include "core/settings.h"
#include "reference/inst_cards.h"
#include "reference/install_page.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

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
};

QTEST_MAIN(TestInstallLook)
#include "tst_install_look.moc"
