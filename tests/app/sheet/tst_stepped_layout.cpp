// A long sheet in a window is read on a worker thread and laid out a slice at a time between
// events; it must end as the same document, at the same height, as one laid out at once, also
// when the theme, the text size or the content changes while it is under way.

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "core/sheet_images.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

// Steps of worked rows and text, past the length laid out in steps here.
std::string longSheet(const std::string& word) {
    std::string html;
    for (int i = 1; i <= 30; ++i) {
        const std::string n = std::to_string(i);
        html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" + n + "</span>Trin " +
                n + "</p><table class=\"data\"><tr><td>U<sub>R" + n +
                "</sub></td><td>=</td><td>I · R<sub>" + n + "</sub> = 0,5 A · " + n +
                " Ω</td><td>" + word + "</td></tr></table><p>Spændingen over R<sub>" + n +
                "</sub> er " + word + " end den over modstanden før.</p></div>";
    }
    return html;
}

// A shown view at a sheet page's width.
struct ShownView {
    app::SheetView view;
    explicit ShownView(int width = 700) {
        view.setProperty("stepLongSheets", true);
        view.resize(width, 300);
        view.show();
    }
};

// A view in a window that shows only its top, as a page does: what is painted is laid out.
struct PageWindow {
    QWidget window;
    app::SheetView view{&window};
    PageWindow() {
        window.resize(720, 400);
        view.setProperty("stepLongSheets", true);
        view.resize(700, 300);
        window.show();
    }
};

void finish(app::SheetView& view) {
    QTRY_VERIFY_WITH_TIMEOUT(!view.layoutPending(), 30000);
}

// The document and the height a view laid out at once shows for the producer.
std::pair<QString, int> atOnce(const std::function<std::string()>& producer, int width = 700) {
    const qsizetype stepped = app::SheetView::steppedLayoutLength;
    app::SheetView::steppedLayoutLength = std::numeric_limits<qsizetype>::max();
    ShownView shown(width);
    shown.view.setProvider(producer);
    app::SheetView::steppedLayoutLength = stepped;
    if (shown.view.layoutPending())
        return {};
    return {shown.view.document()->toHtml(), shown.view.height()};
}

// Calls back at each event of a type that the objects it watches get.
class OnEvent : public QObject {
public:
    OnEvent(QEvent::Type type, std::function<void(QObject*)> seen)
        : type(type), seen(std::move(seen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type)
            seen(watched);
        return false;
    }

private:
    QEvent::Type type;
    std::function<void(QObject*)> seen;
};

} // namespace

class TestSteppedLayout : public QObject {
    Q_OBJECT

private slots:
    // A shorter sheet than a window's threshold keeps the test quick; what is laid out in steps
    // is the same at any length.
    void initTestCase() {
        app::SheetView::steppedLayoutLength = 6000;
        app::SheetView::parseAwayLength = 6000;
#ifdef Q_OS_LINUX
        // The suite may itself run niced: what counts is the nice it was started with.
        startNice = getpriority(PRIO_PROCESS, id_t(getpid()));
#endif
    }

    void cleanup() {
        app::setThemeMode(1);
        app::setTextScale(1.0);
    }

    void endsAsLaidOutAtOnce_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("scale");
        QTest::newRow("light 100 %") << 1 << 1.0;
        QTest::newRow("dark 130 %") << 2 << 1.3;
    }

    void endsAsLaidOutAtOnce() {
        QFETCH(int, theme);
        QFETCH(double, scale);
        app::setThemeMode(theme);
        app::setTextScale(scale);
        int copies = 1;
        const auto producer = [&copies] {
            std::string html;
            for (int i = 0; i < copies; ++i)
                html += longSheet("større");
            return html;
        };
        ShownView shown;
        bool pendingWhenAnswered = false;
        // The window answers while the sheet is read and laid out. A fast build lays a short sheet
        // out within the first slice, so the sheet grows until it takes more than one.
        for (; copies <= 16 && !pendingWhenAnswered; copies *= 2) {
            bool answered = false;
            shown.view.setProvider(producer);
            QVERIFY(shown.view.layoutPending());
            // Qt reads the HTML on a worker thread, not in the call.
            if (copies == 1)
                QVERIFY(shown.view.document()->isEmpty());
            QTimer::singleShot(0, &shown.view, [&] {
                answered = true;
                pendingWhenAnswered = shown.view.layoutPending();
            });
            finish(shown.view);
            QVERIFY(answered);
        }
        copies /= 2;
        QVERIFY(pendingWhenAnswered);
        const auto [document, height] = atOnce(producer);
        QVERIFY(height > 500);
        QCOMPARE(shown.view.height(), height);
        QVERIFY(shown.view.document()->toHtml() == document);
    }

    // A theme switch, a text-size switch or new content while the layout is under way: the
    // sheet ends as a fresh one made then.
    void changeUnderWayEndsAsFresh_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("theme") << QStringLiteral("theme");
        QTest::newRow("text size") << QStringLiteral("size");
        QTest::newRow("content") << QStringLiteral("content");
    }

    void changeUnderWayEndsAsFresh() {
        QFETCH(QString, change);
        std::string word = "større";
        const auto producer = [&word] { return longSheet(word); };
        ShownView shown;
        shown.view.setProvider(producer);
        QVERIFY(shown.view.layoutPending());
        QCoreApplication::processEvents(); // a slice or two laid out
        if (change == QLatin1String("theme"))
            app::setThemeMode(2);
        else if (change == QLatin1String("size"))
            app::setTextScale(1.3);
        else
            word = "mindre";
        shown.view.refresh();
        finish(shown.view);
        const auto [document, height] = atOnce(producer);
        QCOMPARE(shown.view.height(), height);
        QVERIFY(shown.view.document()->toHtml() == document);
    }

    // A sheet the student reads, made anew at another text size: it stays on show, the window
    // answering, until its successor has been read, also when the view gets narrower meanwhile;
    // then it is the fresh one.
    void shownSheetStaysUntilItsSuccessor_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("same width") << 700;
        QTest::newRow("narrower meanwhile") << 600;
    }

    void shownSheetStaysUntilItsSuccessor() {
        QFETCH(int, width);
        const auto producer = [] { return longSheet("større"); };
        ShownView shown;
        shown.view.setProvider(producer);
        finish(shown.view);
        QVERIFY(shown.view.height() > 1000);
        const QString before = shown.view.document()->toHtml();
        app::setTextScale(1.3);
        shown.view.refresh();
        QVERIFY(shown.view.layoutPending());
        QVERIFY(shown.view.document()->toHtml() == before);
        shown.view.resize(width, shown.view.height());
        finish(shown.view);
        const auto [document, height] = atOnce(producer, width);
        QCOMPARE(shown.view.height(), height);
        QVERIFY(shown.view.document()->toHtml() == document);
    }

    // While a sheet on show waits for its successor, Qt's layout timers held meanwhile come
    // back no more often than its own layout steps: spinning at every turn of the loop, they
    // kept a core from the worker reading the successor.
    void heldSheetLetsTheLoopRest() {
        PageWindow page;
        app::SheetView& view = page.view;
        view.setProvider([] { return longSheet("større"); });
        finish(view);
        const QTextDocument* held = view.document();
        const QObject* heldLayout = held->documentLayout();
        int timers = 0;
        // Ahead of the view's own filters, which hold them.
        OnEvent count(QEvent::Timer, [&](QObject* to) { timers += to == heldLayout; });
        qApp->installEventFilter(&count);
        // As the window's restyle gives it: the sheet on show takes the larger letters until its
        // successor comes.
        app::setTextScale(1.3);
        QFont larger = view.font();
        larger.setPointSizeF(larger.pointSizeF() * 1.3);
        view.setFont(larger);
        view.refresh();
        QVERIFY(view.layoutPending());
        QCOMPARE(view.document(), held);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(view.document() != held, 30000);
        qApp->removeEventFilter(&count);
        QVERIFY2(timers <= clock.elapsed() / 5 + 10,
                 qPrintable(QString("%1 timer events in %2 ms").arg(timers).arg(clock.elapsed())));
        finish(view);
    }

    // Beregn pressed again, or on other values, while the first sheet is still being read:
    // the latest sheet shows, and nothing of the first.
    void pressedAgainWhileReadEndsAsLatest_data() {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("pressed again") << true;
        QTest::newRow("refreshed") << false;
    }

    void pressedAgainWhileReadEndsAsLatest() {
        QFETCH(bool, cleared);
        std::string word = "større";
        const auto producer = [&word] { return longSheet(word); };
        ShownView shown;
        shown.view.setProvider(producer);
        word = "mindre";
        if (cleared) {
            shown.view.clear();
            shown.view.setProvider(producer);
        } else {
            shown.view.refresh();
        }
        finish(shown.view);
        QTest::qWait(20); // anything of the first reading still on its way comes in
        const auto [document, height] = atOnce(producer);
        QCOMPARE(shown.view.height(), height);
        QVERIFY(shown.view.document()->toHtml() == document);
    }

    // A sheet asked for at once (a PDF, a test) while it is being read is read there and then.
    void finishedWhileReadIsWhole() {
        const auto producer = [] { return longSheet("større"); };
        ShownView shown;
        shown.view.setProvider(producer);
        shown.view.finishLayout();
        QVERIFY(!shown.view.layoutPending());
        const auto [document, height] = atOnce(producer);
        QCOMPARE(shown.view.height(), height);
        QVERIFY(shown.view.document()->toHtml() == document);
        QTest::qWait(20);
        QVERIFY(shown.view.document()->toHtml() == document);
    }

    // A sheet made again for a new text size waits for the events in hand; one asked for at
    // once meanwhile (a PDF) is made and read there and then.
    void finishedWhileRemakeWaitsIsWhole() {
        const auto producer = [] { return longSheet("større"); };
        ShownView shown;
        shown.view.setProvider(producer);
        finish(shown.view);
        app::setTextScale(1.3);
        shown.view.refresh();
        shown.view.finishLayout();
        QVERIFY(!shown.view.layoutPending());
        const auto [document, height] = atOnce(producer);
        QCOMPARE(shown.view.height(), height);
        QVERIFY(shown.view.document()->toHtml() == document);
    }

    // A new style sheet gives the view its font twice, the bare one and then the sheet's; a
    // long sheet on show must not be laid out anew for them when the font stays (a theme switch).
    void themeSwitchKeepsTheSheetsLayout() {
        app::setThemeMode(1); // the style sheet in force before the view is shown
        ShownView shown;
        shown.view.setProvider([] { return longSheet("større"); });
        finish(shown.view);
        const QTextBlock last = shown.view.document()->lastBlock();
        QVERIFY(last.layout()->lineCount() > 0);
        const QFont font = shown.view.document()->defaultFont();
        app::setThemeMode(2);
        QVERIFY(last.layout()->lineCount() > 0);
        QCoreApplication::processEvents();
        QVERIFY(shown.view.document()->defaultFont() == font);
        QVERIFY(last.layout()->lineCount() > 0);
    }

    // A Beregn's long sheet, whose top (a wide figure and the given values) fills the window
    // before its first table, shows that top fitted before the rest is read and laid out: read
    // alone, after the click, where it is short, else once the worker's document is laid out
    // that far. The top then stays as it was shown.
    void topIsShownFittedBeforeTheRest_data() {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("given");
        QTest::newRow("figure drawn smaller") << false << 20;
        QTest::newRow("figure in a frame") << true << 20;
        QTest::newRow("top too long to read at once") << false << 1200;
    }

    void topIsShownFittedBeforeTheRest() {
        QFETCH(bool, whole);
        QFETCH(int, given);
        const auto producer = [given] {
            std::string lines = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" "
                                "height=\"300\">";
            for (int x = 10; x < 1200; x += 40)
                lines += "<line x1=\"" + std::to_string(x) + "\" y1=\"5\" x2=\"" +
                         std::to_string(x + 25) + "\" y2=\"295\" stroke=\"#2457d6\"/>";
            std::string html = "<p class=\"fig\"><img src=\"" +
                               fl::addSheetFigure(lines + "</svg>") +
                               "\" width=\"1200\" height=\"300\"></p>";
            for (int i = 1; i <= given; ++i)
                html += "<div>R<sub>" + std::to_string(i) + "</sub> = 100 Ω <span " +
                        "class=\"crumb\">– modstand</span></div>";
            for (int i = 0; i < 4; ++i)
                html += longSheet("større");
            return html;
        };
        PageWindow page;
        app::SheetView& view = page.view;
        view.setFiguresWhole(whole);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        // Each image of the top as the document holds it, where each line of the top stands, and
        // the frames.
        const auto top = [&view] {
            QStringList seen;
            for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
                if (view.document()->frameAt(b.position()) != view.document()->rootFrame())
                    break;
                if (b.text().isEmpty())
                    continue;
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                        image.isValid())
                        seen << QStringLiteral("%1 %2×%3")
                                    .arg(image.name())
                                    .arg(image.width())
                                    .arg(image.height());
                const QRectF box = view.document()->documentLayout()->blockBoundingRect(b);
                seen << QStringLiteral("%1,%2").arg(box.left()).arg(box.bottom());
            }
            seen << QStringLiteral("scrolled %1").arg(view.verticalScrollBar()->value());
            for (const auto* frame :
                 view.viewport()->findChildren<QScrollArea*>(QStringLiteral("figureFrame")))
                if (frame->isVisible())
                    seen << QStringLiteral("frame %1,%2 %3×%4")
                                .arg(frame->x())
                                .arg(frame->y())
                                .arg(frame->width())
                                .arg(frame->height());
            return seen;
        };
        // Taken at the top's first paint, however soon a fast machine lays the rest out after.
        int topHeight = 0;
        bool pendingWhenPainted = false;
        bool topAlone = false; // the document held the top and none of the steps after it
        QStringList shown;
        OnEvent watch(QEvent::Paint, [&](QObject*) {
            if (topHeight == 0 && view.height() > 60) {
                topHeight = view.height();
                pendingWhenPainted = view.layoutPending();
                topAlone = !view.document()->toPlainText().contains(QLatin1String("Trin"));
                shown = top();
            }
        });
        view.viewport()->installEventFilter(&watch);
        view.setProvider(producer);
        QVERIFY(view.layoutPending());
        QTRY_VERIFY_WITH_TIMEOUT(topHeight > 0, 30000);
        view.viewport()->removeEventFilter(&watch);
        QVERIFY(pendingWhenPainted);
        QCOMPARE(topAlone, given < 1000);
        QVERIFY(topHeight >= page.window.height());
        QVERIFY(shown.join(QLatin1Char(' ')).contains(QLatin1String(whole ? "frame" : "f:0")));
        finish(view);
        QVERIFY(view.height() > topHeight);
        QCOMPARE(top(), shown);
        // Nothing wider than the view, as the whole sheet's fitting leaves it.
        QVERIFY(std::ceil(view.document()->size().width()) <= view.viewport()->width() + 1);
    }

    // On a machine with fewer cores than busy threads, the worker reading the sheet yields to
    // the window and to the figure drawn for the sheet's top; the window's thread keeps its own
    // priority.
    void theReadingYieldsToTheWindow() {
#ifndef Q_OS_LINUX
        QSKIP("Read from Linux's own thread records");
#else
        ShownView shown;
        shown.view.setProvider([] { return longSheet("større"); });
        finish(shown.view);
        // Each thread's nice value: the 19th field of its stat line, the 17th after the name.
        std::map<int, int> nice;
        for (const QFileInfo& task : QDir("/proc/self/task").entryInfoList(QDir::Dirs)) {
            QFile stat(task.filePath() + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 16)
                nice[task.fileName().toInt()] = fields[16].toInt();
        }
        QCOMPARE(nice[int(gettid())], startNice);
        if (startNice >= 19)
            QSKIP("Started at the least priority there is: nothing can yield below it");
        QVERIFY(std::any_of(nice.begin(), nice.end(),
                            [this](const auto& n) { return n.second > startNice; }));
#endif
    }

    // The page closed while its sheet is still being read.
    void closedWhileReadEndsQuietly() {
        {
            ShownView shown;
            shown.view.setProvider([] { return longSheet("større"); });
            QVERIFY(shown.view.layoutPending());
        }
        QTest::qWait(20);
    }

    void clearedUnderWayStaysEmpty() {
        ShownView shown;
        shown.view.setProvider([] { return longSheet("større"); });
        QVERIFY(shown.view.layoutPending());
        shown.view.clear();
        QVERIFY(!shown.view.layoutPending());
        QTest::qWait(50); // no slice left to lay anything out
        QCOMPARE(shown.view.height(), 0);
        QVERIFY(shown.view.document()->isEmpty());
    }

private:
    int startNice = 0;
};

QTEST_MAIN(TestSteppedLayout)
#include "tst_stepped_layout.moc"
