// The statistics page, flash-card faces and worksheets in the sheet view: links report their
// keys, the class statistics reach the server, and the sheets are drawn in both themes. Saves
// the pictures and a worksheet PDF in $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include <set>
#include <string>
#include <vector>

#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/exercise_making.h"
#include "learn/practice_stats.h"
#include "learn/progress/card_face.h"
#include "learn/progress/card_progress.h"
#include "learn/progress/exam_history.h"
#include "learn/progress/stats_page.h"
#include "learn/worksheets/worksheet.h"
#include "learn_fixture.h"
#include "loopback_server.h"
#include "print/pdf_export.h"
#include "server/https_post.h"
#include "server/server_client.h"
#include "sheet/sheet_view.h"
#include "shell/server/sync.h"
#include "shell_fixture.h"
#include "theme/theme.h"

namespace {

// Keys holding characters that JSON strings or HTML attributes treat specially, along with a bar
// and Danish letters. One missed escape on the way from the store to the clicked link would change
// the key.
const char* const kOddKeys[] = {"sub:El-lære|Jævnstrøm", "sub:A&B|x\"y", "circ:dc|R & \"C\" <1>"};

// Puts the JSON in the store and loads the shared statistics from there, so the tests pass through
// the program's own reading. A QVERIFY that fails here leaves this helper, not its caller: the
// test is marked as failed but runs on.
void seedStats(const std::string& json) {
    fl::JsonValue v;
    QVERIFY(fl::parseJson(json, v));
    fl::KeyValueStore::instance().set("ov_stats", v);
    fl::loadPracticeStats(fl::practiceStats());
}

// Two weeks of practice over a handful of topics and formulas, and three exams.
void seedPractice() {
    // The override object ends with this function, so a test that draws the page at this moment
    // must set its own. This clock gives milliseconds, while dayKey below gets seconds.
    fl::ClockOverride clock([] { return std::int64_t{1714730400000}; }); // 3 May 2024 12:00
    std::string days;
    // Right answers and answers in all for one day, oldest day first: {3, 5} is three right out of
    // five. A day with no answers is left out of the JSON altogether.
    const int counts[][2] = {{3, 5}, {0, 0}, {8, 9},  {2, 6}, {0, 0}, {12, 14}, {5, 5},
                             {0, 0}, {1, 4}, {7, 10}, {4, 4}, {0, 0}, {6, 11},  {9, 12}};
    for (int i = 0; i < 14; ++i) {
        if (counts[i][1] == 0)
            continue;
        // For i = 0 this is thirteen days back, 20 April, and for i = 13 it is 3 May itself.
        // Counting from noon keeps the steps of 86400 seconds well away from midnight.
        const std::string key = fl::dayKey(1714730400 - (13 - i) * 86400);
        days += (days.empty() ? "\"" : ",\"") + key + "\":{\"r\":" + std::to_string(counts[i][0]) +
                ",\"n\":" + std::to_string(counts[i][1]) + ",\"last\":1}";
    }
    // Adjacent literals are joined before the plus signs apply, so the days land right after "d":{
    // and the last two braces close that object and the whole.
    seedStats(R"({"t":{"sub:El-lære|Jævnstrøm":{"r":18,"n":22,"last":1},)"
              R"("sub:El-lære|Vekselstrøm":{"r":3,"n":9,"last":1},)"
              R"("sub:Trefaset|Trefaset effekt":{"r":5,"n":8,"last":1},)"
              R"("circ:dc|Serieforbindelse":{"r":1,"n":2,"last":1},)"
              R"("tekst:trafo":{"r":4,"n":4,"last":1}},)"
              R"("f":{"ohm":{"r":10,"n":14,"last":1},"cosP":{"r":0,"n":3,"last":1},)"
              R"("tfS":{"r":2,"n":5,"last":1}},"d":{)" +
              days + "}}");
    fl::ExamEntry{"28.4.2024", "Alt blandet", 7, 10, "12:05"}.save();
    fl::ExamEntry{"2.5.2024", "Formler – el-lære", 9, 10, "8:40"}.save();
}

// The position of the first fragment linking to href with the given text (any text when empty).
QPoint anchorPoint(app::SheetView& view, const QString& href) {
    // Searches the parsed document, not the HTML source, so href is compared with its entities
    // already resolved.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(view.document());
                // One character into the link, so the cursor stands inside its text; at the very
                // start a click could fall on what comes before. The rectangle is in viewport
                // coordinates, which is why the tests click on viewport().
                cursor.setPosition(it.fragment().position() + 1);
                return view.cursorRect(cursor).center();
            }
    // Callers take a negative x to mean that the link was not found.
    return {-1, -1};
}

// Every "f:N" and "m:N" of the shown sheet was drawn.
void checkImages(const app::SheetView& view) {
    // Works only after the view has painted, as it looks at the images drawn so far. A sheet
    // without such sources passes with nothing checked.
    const QString html = QString::fromStdString(view.html());
    const QRegularExpression src("src=\"([fm]:[0-9]+)\"");
    for (auto it = src.globalMatch(html); it.hasNext();) {
        const QString id = it.next().captured(1);
        // An image is held under its bare id or under the id with '@' and a suffix. "f:31" sorts
        // before "f:3@", so the lower bound skips it, but the search may stop at a later key such
        // as "f:4"; hence the prefix test below.
        auto cached = view.drawnImages().find(id);
        if (cached == view.drawnImages().end())
            cached = view.drawnImages().lower_bound(id + '@');
        QVERIFY2(cached != view.drawnImages().end() &&
                     (cached->first == id || cached->first.startsWith(id + '@')) &&
                     !cached->second.isNull(),
                 qPrintable(id));
    }
}

// Exercises made one by one, each with the images its question and solution registered.
struct MadeExercise {
    fl::Exercise ex;
    app::SheetContent content; // question + '\x1f' + solution
};

std::vector<MadeExercise> makeExercises(const std::vector<std::string>& sets) {
    std::vector<MadeExercise> out;
    for (const std::string& set : sets) {
        MadeExercise m;
        // The exercise is made inside the callback so that images registered while its HTML is
        // written end up in this content. Question and solution are joined into one string because
        // they share one list of images.
        m.content = app::buildSheet([&] {
            m.ex = fl::makeExercise(set);
            return m.ex.questionHtml + '\x1f' + m.ex.solutionHtml;
        });
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace

// Qt Test runs initTestCase once, then init before every test and data row, and cleanupTestCase
// last. The one shell serves them all, so what a test leaves in shared state has to be undone in
// init or in the cleanup.
class TestProgressSheets : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        shell.start();
        app::initNetwork();
    }
    void init() {
        shell.reset();
        // Statistics and card progress also live in memory, outside the shell object, so they are
        // brought back in step here, after the reset.
        fl::loadPracticeStats(fl::practiceStats());
        fl::cardProgress().clear();
    }
    void cleanupTestCase() {
        fl::KeyValueStore::instance().remove("ov_stats");
        fl::loadPracticeStats(fl::practiceStats());
        app::setThemeMode(0);
    }

    // Each "Øv" reports exactly "ov:" + its topic key, whatever the key holds.
    void practiseLinksReportTheirKeys() {
        std::string t;
        for (const char* key : kOddKeys) {
            std::string quoted;
            // jsonQuote escapes the quote characters inside the keys; pasted in raw, they would
            // end the JSON string early and the parse in seedStats would fail.
            fl::jsonQuote(quoted, key);
            t += (t.empty() ? "" : ",") + quoted + R"(:{"r":1,"n":3,"last":1})";
        }
        seedStats(R"({"t":{)" + t + R"(},"f":{},"d":{}})");
        app::SheetView view;
        view.resize(720, 400);
        view.setProvider([] { return fl::statsPageHtml(false); });
        view.show();
        // The links have reliable positions only once the window is shown and the sheet laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(&view, &app::SheetView::action);
        for (const char* key : kOddKeys) {
            const QString href = QStringLiteral("ov:") + QString::fromUtf8(key);
            const QPoint at = anchorPoint(view, href);
            QVERIFY2(at.x() >= 0, key);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(spy.count(), 1);
            // takeFirst also empties the spy, so the count of 1 holds for the next key as well.
            QCOMPARE(spy.takeFirst().at(0).toString(), href);
        }
    }

    void hintChipReportsItsLink() {
        app::SheetView view;
        view.resize(600, 200);
        // The last two arguments are back and hint, as the face lambda further down names them:
        // this is the front with the hint not yet shown, the state in which the chip is offered.
        view.setProvider([] { return fl::cardFace("ohm", "nf", false, false); });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(&view, &app::SheetView::action);
        const QPoint at = anchorPoint(view, QStringLiteral("fc:hint"));
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("fc:hint"));
    }

    // What the synchronisation sends is the real payload, with the program's own fields.
    void classStatisticsReachTheServer() {
        // One right and one wrong answer to the same topic give n = 2 and r = 1 in the payload.
        fl::recordAnswer("sub:El-lære|Jævnstrøm", "ohm", true);
        fl::recordAnswer("sub:El-lære|Jævnstrøm", "ohm", false);
        fl::ExamEntry{"1.5.2024", "Alt blandet", 8, 10, "3:00"}.save();
        fl::ExamEntry{"2.5.2024", "Alt blandet", 2, 3, "3:00"}.save();
        shelltest::LoopbackServer server(
            [](const shelltest::HttpRequest&) { return shelltest::HttpAnswer{}; });
        server.pointClients();
        app::ServerClient client(shell.path().toStdString());
        // The program's own payload function is passed in, so the body checked below is built from
        // the answers and exams just recorded.
        app::uploadClassStats(client, true, fl::classStatsPayload);
        QCOMPARE(server.requests().size(), std::size_t(1));
        fl::JsonValue body;
        QVERIFY(fl::parseJson(server.requests().front().body, body));
        const fl::JsonValue& topic = body.member("topics").member("sub:El-lære|Jævnstrøm");
        QCOMPARE(topic.member("n").intOr(0), 2);
        QCOMPARE(topic.member("r").intOr(0), 1);
        // The name is the part of the key after the bar.
        QCOMPARE(topic.member("name").str(), std::string("Jævnstrøm"));
        QCOMPARE(body.member("exams").member("n").intOr(0), 2);
        // The average is taken over the exams' percentages, not over all questions: 80 % and 66.7
        // % give 73.3 %, where 10 right of 13 would give 76.9 %.
        QCOMPARE(body.member("exams").member("avg").numberOr(0), (80.0 + 200.0 / 3) / 2);
        QVERIFY(!body.member("uid").str().empty());
    }

    void sheetsInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("dark") << 2 << "dark";
    }

    void sheetsInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, theme);
        app::setThemeMode(mode);
        seedPractice();
        // The seeding clock has ended by now; without this one the page would be drawn for today's
        // date and the seeded days would lie far in the past.
        fl::ClockOverride clock([] { return std::int64_t{1714730400000}; });

        struct Sheet {
            QString name;
            std::function<std::string()> make;
            const char* mustShow;
        };
        // Returns a maker for one card face. The inner lambda copies its arguments, since it runs
        // later, when the view asks for its sheet; the pointers are to string literals, which last
        // as long as the program.
        const auto face = [](const char* id, const char* dir, bool back, bool hint) {
            return [=] {
                return "<div class=\"card\">" + fl::cardFace(id, dir, back, hint) + "</div>";
            };
        };
        const std::vector<Sheet> sheets = {
            {"stats", [] { return fl::statsPageHtml(false); }, "Dine emner – de svageste først"},
            {"ohm-front", face("ohm", "nf", false, false), "Hint: vis størrelserne"},
            {"ohm-hint", face("ohm", "nf", false, true), "modstand [Ω]"},
            {"ohm-back", face("ohm", "nf", true, true), "Åbn formlen"},
            {"ohm-fn-back", face("ohm", "fn", true, false), "Ohms lov"},
            {"gl-spaending", face("gl:Spænding", "nf", true, false), "Hvilket symbol"},
            {"in-sym-res", face("in:sym:res", "nf", true, false), "Modstand"},
            {"in-plan-stik", face("in:plan:stik", "nf", true, false), "Stikkontakt"},
            {"in-farve-pen", face("in:farve:PEN", "nf", true, false), "Installation"},
        };
        for (const Sheet& s : sheets) {
            app::SheetView view;
            view.resize(760, 200);
            view.setProvider(s.make);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            // Leaves time for paint events, as checkImages and the picture depend on what has been
            // drawn.
            QTest::qWait(20);
            QVERIFY2(view.toPlainText().contains(QString::fromUtf8(s.mustShow)),
                     qPrintable(s.name));
            checkImages(view);
            learntest::saveShot(view, QStringLiteral("progress-%1-%2").arg(s.name, theme));
        }
    }

    // A worksheet with solutions, printed: the facit begins on a page of its own.
    void solutionWorksheetPrints() {
        app::setThemeMode(1);
        // A fixed seed, set before the exercises are made, gives the same worksheet in each run.
        fl::rng().seed(5);
        const std::vector<MadeExercise> made = makeExercises({"el", "tf", "ma", "el"});
        app::SheetView view;
        view.resize(760, 300);
        // The provider may run again whenever the sheet is rebuilt, so it works on copies and
        // leaves the made exercises as they were.
        view.setProvider([&] {
            std::vector<fl::Exercise> exercises;
            for (const MadeExercise& m : made) {
                // Rebasing has to happen inside the provider, where the images can join the sheet
                // being built. It takes the joined text in one go, and only then is it cut at the
                // separator into question and solution.
                const std::string both = app::rebaseSheet(m.content.html, m.content.images);
                const std::size_t cut = both.find('\x1f');
                fl::Exercise ex = m.ex;
                ex.questionHtml = both.substr(0, cut);
                ex.solutionHtml = both.substr(cut + 1);
                exercises.push_back(std::move(ex));
            }
            fl::WorksheetOptions options;
            options.facit = "losning";
            return fl::worksheetHtml(exercises, options, "3.5.2024", true);
        });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const MadeExercise& m : made)
            QVERIFY2(m.ex.valid, qPrintable(QString::fromStdString(m.ex.kind)));
        const QString text = view.toPlainText();
        // Four exercises were made, so the heading for number 4 shows that the solutions run to
        // the last one.
        QVERIFY(text.contains("Løsning til opgave 4"));
        QVERIFY(!text.contains("Givet"));
        checkImages(view);
        learntest::saveShot(view, QStringLiteral("worksheet-losning"));
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // Lives to the end of the test, so the PDF still exists when its size is read.
        QTemporaryDir tmp;
        const QString pdf =
            QDir(dir.isEmpty() ? tmp.path() : dir).filePath("worksheet-losning.pdf");
        QVERIFY(app::exportPdf(&view, pdf, QStringLiteral("Opgaveark")));
        // A rough floor in bytes that rules out an empty or barely begun file.
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
};

QTEST_MAIN(TestProgressSheets)
#include "tst_progress_sheets.moc"
