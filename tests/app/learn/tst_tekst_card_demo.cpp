// Shows the solution card of one text task of each type in a sheet view, in the light and the
// dark theme. The tasks are made in one sheet run and the cards shown in a later one, as the
// text-task page does, so every formula image must still be found. Saves the pictures as PNG
// files in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include "catalogue/random_values.h"
#include "core/palette.h"
#include "learn/tekst_card.h"
#include "learn/tekst_making.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

class TestTekstCardDemo : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { app::setThemeMode(0); }

    void showsEveryTypeInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("dark") << 2 << "dark";
    }

    void showsEveryTypeInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, name);
        app::setThemeMode(mode);
        fl::rng().seed(42);
        for (const auto& entry : fl::tekstRegistry()) {
            // The story view's run makes the task.
            fl::TekstTask task;
            const app::SheetContent story = app::buildSheet([&] {
                task = fl::makeTekstTask(entry.id);
                return "<p>" + task.story + "</p>";
            });
            QVERIFY(task.ok);
            QVERIFY(story.images.formulas.empty());

            app::SheetView view;
            view.resize(720, 100);
            view.setProvider([&] {
                return "<p class=\"lead\">" + task.story + "</p>" + fl::tekstSolutionCard(task);
            });
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QTest::qWait(30);

            QCOMPARE(view.images().formulas.size(), task.images.formulas.size());
            const QString html = QString::fromStdString(view.html());
            const QRegularExpression src("src=\"(m:[0-9]+)\"");
            int shown = 0;
            for (auto it = src.globalMatch(html); it.hasNext(); ++shown) {
                const QString id = it.next().captured(1);
                // Formulas are kept under their source and the text size: "m:3@18".
                const auto cached = view.drawnImages().lower_bound(id + '@');
                QVERIFY2(cached != view.drawnImages().end() && cached->first.startsWith(id + '@') &&
                             !cached->second.isNull(),
                         qPrintable(id));
            }
            QVERIFY(shown > 0);
            const QString text = view.toPlainText();
            QVERIFY(text.contains(QString::fromStdString("Løsning – " + entry.title)));
            QCOMPARE(text.contains("µF"), entry.id == "komp" || entry.id == "rc");

            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty())
                QVERIFY(view.grab().save(QDir(dir).filePath(
                    QString("tekst-%1-%2.png").arg(QString::fromStdString(entry.id), name))));
        }
    }
};

QTEST_MAIN(TestTekstCardDemo)
#include "tst_tekst_card_demo.moc"
