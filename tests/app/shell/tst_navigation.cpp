/*
 * Navigates a live main window by page id and by link, then checks the page on show, the window
 * title and what was written to the key-value store. A visit passes the lock check, brings up its
 * page and leaves traces under the keys last, recent and usage, which the helpers at the top read
 * back. Unknown ids end on hjem and switched-off ones on laast, and neither of these enters
 * recent. The store and fl::settings() are shared by the whole process, so the tests depend on the
 * reset that init makes before each of them.
 */
#include <QFrame>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "pages/placeholder_page.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell_fixture.h"
#include "widgets/stored_string.h"

namespace {

// An item that is not a string still takes its place in the list: recentAndUsageOfOtherKinds
// expects a 7 to come out as an empty text.
QStringList texts(const fl::JsonValue& array) {
    QStringList out;
    for (const fl::JsonValue& item : array.arrayValue)
        out << QString::fromStdString(item.str());
    return out;
}

// Reads the store, not the window, so a visit counts here only once it has been written.
double usageOf(const std::string& key) {
    return shelltest::stored("usage").member(key).numberValue;
}

// The "usage" key of the page on show: its title, or "Forside" without one.
std::string usageKeyOf(const app::MainWindow& window) {
    // The suffix is 11 characters long, dash and blanks included. "Transformer – Ampelora" has 22
    // and is cut to "Transformer"; the bare "Ampelora" of the home page lacks the dash, so it does
    // not match and falls back to "Forside".
    const QString suffix = QStringLiteral(" – Ampelora");
    const QString title = window.windowTitle();
    return title.endsWith(suffix) ? title.chopped(suffix.size()).toStdString() : "Forside";
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data supplies rows to the
// slot of the same name without that ending, which then runs once for each row.
class TestNavigation : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }

    // Runs before each test function and each data row, so the counts below can start from
    // nothing.
    void init() { shell.reset(); }

    void opensOnTheHomePage() {
        app::MainWindow window;
        // The size used when no geometry is stored; closingKeepsTheGeometry covers the other case.
        QCOMPARE(window.size(), QSize(1280, 860));
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ampelora"));
        QVERIFY(window.findChild<QFrame*>(QStringLiteral("notice"))->isHidden());
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("results"))->isHidden());
        // The constructor alone opens the home page, and that already counts as one visit.
        QCOMPARE(shelltest::stored("last").str(), std::string("hjem"));
        QCOMPARE(usageOf("Forside"), 1.0);
        // The home page is counted in usage but stays out of recent, so that key has not been
        // written at all.
        QVERIFY(shelltest::stored("recent").kind == fl::JsonValue::Null);
    }

    // Ids are matched exactly: neither capitals nor a leading blank are forgiven, although HJEM
    // and trafo are close to real ids.
    void unknownIdsEndOnTheHomePage_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("no such page") << QStringLiteral("find");
        QTest::newRow("capitals") << QStringLiteral("HJEM");
        QTest::newRow("leading blank") << QStringLiteral(" trafo");
    }

    void unknownIdsEndOnTheHomePage() {
        QFETCH(QString, id);
        app::MainWindow window;
        // Start away from home, so that ending on hjem is a real move and previousPageId has
        // something to show.
        window.navigate(QStringLiteral("trafo"));
        const fl::JsonValue recentBefore = shelltest::stored("recent");
        const double homeVisits = usageOf("Forside");
        // Made after the first navigate, so the count of 1 covers only the call under test.
        QSignalSpy navigated(&window, &app::MainWindow::navigated);
        window.navigate(id);
        QCOMPARE(window.currentPageId(), QStringLiteral("hjem"));
        QCOMPARE(window.previousPageId(), QStringLiteral("trafo"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ampelora"));
        QCOMPARE(shelltest::stored("last").str(), std::string("hjem"));
        // Comparing the dumped text catches a changed order as well as an added entry.
        QCOMPARE(shelltest::stored("recent").dump(), recentBefore.dump());
        QCOMPARE(usageOf("Forside"), homeVisits + 1);
        QCOMPARE(navigated.count(), 1);
        // The signal carries the id the window ended on, not the one it was asked for.
        QCOMPARE(navigated.front().front().toString(), QStringLiteral("hjem"));
    }

    void pagesAreMadeOnceAndKept() {
        app::MainWindow window;
        auto* stack = window.findChild<QStackedWidget*>();
        window.navigate(QStringLiteral("trafo"));
        app::Page* trafo = window.cachedPage(QStringLiteral("trafo"));
        QVERIFY(trafo);
        QCOMPARE(stack->currentWidget(), trafo);
        // Taken when trafo already exists. Going to motor adds one page and going back to trafo
        // adds none, hence pages + 1 below.
        const int pages = stack->count();
        window.navigate(QStringLiteral("motor"));
        window.navigate(QStringLiteral("trafo"));
        QCOMPARE(window.cachedPage(QStringLiteral("trafo")), trafo);
        QCOMPARE(stack->count(), pages + 1);
        QCOMPARE(window.previousPageId(), QStringLiteral("motor"));
    }

    void recentHoldsTheSixNewest() {
        app::MainWindow window;
        // Seven visits for a list of six: trafo, the oldest, drops out.
        for (const char* id : {"trafo", "motor", "komp", "kabel", "sf1", "sf3", "ikmax"})
            window.navigate(QString::fromLatin1(id));
        QCOMPARE(texts(shelltest::stored("recent")),
                 QStringList({"ikmax", "sf3", "sf1", "kabel", "komp", "motor"}));
        // A page already in the list moves to the front instead of appearing twice, so the length
        // stays six and motor is still last.
        window.navigate(QStringLiteral("kabel"));
        QCOMPARE(texts(shelltest::stored("recent")),
                 QStringList({"kabel", "ikmax", "sf3", "sf1", "komp", "motor"}));
        // The home page and the lock page never enter the list.
        window.navigate(QStringLiteral("hjem"));
        QCOMPARE(texts(shelltest::stored("recent")).front(), QStringLiteral("kabel"));
    }

    void recentAndUsageOfOtherKinds() {
        // A stored value that is not a list counts as an empty one.
        QCOMPARE(texts(app::recentWith(fl::JsonValue(3), "res")), QStringList({"res"}));
        fl::JsonValue mixed = fl::JsonValue::makeArray();
        mixed.arrayValue = {fl::JsonValue("ac"), fl::JsonValue(7), fl::JsonValue("res")};
        // The res at the end moves to the front. The 7 keeps its place behind ac and reads as an
        // empty text.
        QCOMPARE(texts(app::recentWith(mixed, "res")), QStringList({"res", "ac", ""}));

        // A stored value that is not an object is replaced by a new object with a first count of
        // 1.
        QCOMPARE(app::usageWith(fl::JsonValue("x"), "Forside").dump(),
                 std::string("{\"Forside\":1}"));
        fl::JsonValue usage = fl::JsonValue::makeObject();
        usage["Forside"] = fl::JsonValue("many");
        usage["Motor"] = fl::JsonValue(4);
        // A count that is not a number starts over at 1, while the counts of other pages are left
        // as they were.
        QCOMPARE(app::usageWith(usage, "Forside").dump(),
                 std::string("{\"Forside\":1,\"Motor\":4}"));
        QCOMPARE(app::usageWith(usage, "Motor").member("Motor").numberValue, 5.0);
    }

    void theSamePageAgainShowsItWithoutAFade() {
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        app::Page* page = window.cachedPage(QStringLiteral("trafo"));
        // The fade is an opacity effect that sits on the page while it runs and is taken off when
        // it ends.
        QVERIFY(qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect()));
        // Wait for the first fade to finish; otherwise the later check could not tell it from a
        // new one.
        QTRY_VERIFY_WITH_TIMEOUT(!page->graphicsEffect(), 2000);

        // The content must be taller than the page. Without a scroll range, setValue(200) would be
        // clamped to 0 and the check for 0 below would prove nothing.
        page->widget()->setMinimumHeight(5000);
        page->resize(400, 300);
        page->verticalScrollBar()->setValue(200);
        const double visits = usageOf(usageKeyOf(window));
        window.navigate(QStringLiteral("trafo"));
        QVERIFY(!page->graphicsEffect());
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        QCOMPARE(usageOf(usageKeyOf(window)), visits + 1);
        // Going to the page already on show counts as a visit but leaves the previous page alone:
        // still hjem, not trafo.
        QCOMPARE(window.previousPageId(), QStringLiteral("hjem"));
    }

    // The glossary and tab columns are what the store should hold once the link has been followed.
    // A link that is not understood leaves the window on trafo, where the test starts.
    void linksAreRouted_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("glossary");
        QTest::addColumn<QString>("tab");
        QTest::newRow("go") << "go:motor"
                            << "motor"
                            << ""
                            << "";
        // An empty id is handled like an unknown one and leads home.
        QTest::newRow("go without id") << "go:"
                                       << "hjem"
                                       << ""
                                       << "";
        // The prefix is matched with its case, so this is no page link.
        QTest::newRow("prefix in capitals") << "GO:motor"
                                            << "trafo"
                                            << ""
                                            << "";
        QTest::newRow("web link") << "https://example.org"
                                  << "trafo"
                                  << ""
                                  << "";
        // The glossary takes the term over into its search field and empties the key.
        QTest::newRow("glossary") << "gl:Impedans"
                                  << "ordliste"
                                  << ""
                                  << "";
        QTest::newRow("glossary without term") << "gl:"
                                               << "ordliste"
                                               << ""
                                               << "";
        QTest::newRow("installation test") << "it:beregn"
                                           << "insttest"
                                           << ""
                                           << "hvad";
    }

    void linksAreRouted() {
        QFETCH(QString, link);
        QFETCH(QString, page);
        QFETCH(QString, glossary);
        QFETCH(QString, tab);
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        window.openLink(link);
        QCOMPARE(window.currentPageId(), page);
        // With "" as the default, a key that was never set and one that was emptied look the same
        // here.
        QCOMPARE(QString::fromStdString(app::storedString("ordliste_q", "")), glossary);
        QCOMPARE(QString::fromStdString(app::storedString("insttest_tab", "")), tab);
    }

    void formulaAndPageIdsAreKnown() {
        app::MainWindow window;
        // An id the window did not know would end on hjem, which is not among these, so the
        // comparison below would notice.
        for (const char* id : {"laast", "minedata", "udregnere", "finder", "calc"}) {
            window.navigate(QString::fromLatin1(id));
            QCOMPARE(window.currentPageId(), QString::fromLatin1(id));
        }
    }

    void remembersTheLastFieldInsideThePages() {
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        auto* inside = new QLineEdit(window.cachedPage(QStringLiteral("trafo"))->widget());
        auto* outside = new QLineEdit(window.centralWidget());
        // Sending the event by hand spares the test a visible, active window with real keyboard
        // focus.
        QFocusEvent focusIn(QEvent::FocusIn);
        QCoreApplication::sendEvent(inside, &focusIn);
        QCOMPARE(window.lastUsedField(), inside);
        // This field belongs to the window but to no page, so focusing it must not replace the
        // remembered one.
        QCoreApplication::sendEvent(outside, &focusIn);
        QCOMPARE(window.lastUsedField(), inside);
        // Deleting the field while its page lives on must leave a null pointer, not one to freed
        // memory.
        delete inside;
        QVERIFY(!window.lastUsedField());
    }

    void buttonsShowThePointingHand() {
        app::MainWindow window;
        auto* button = window.findChild<QPushButton*>(QStringLiteral("gear"));
        // Stands in for the mouse moving onto the button, so the test needs no real pointer.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    // The inner scope destroys the first window before the second is made, so the size can only
    // come from the store.
    void closingKeepsTheGeometry() {
        {
            app::MainWindow window;
            window.resize(1000, 700);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.close();
        }
        const fl::JsonValue geometry = shelltest::stored("win_geom");
        QCOMPARE(geometry.kind, fl::JsonValue::String);
        // Window geometry is binary, so it is stored as Base64 text. Here it need only decode to
        // something; the size of the second window shows that it is the right geometry.
        QVERIFY(!QByteArray::fromBase64(QByteArray::fromStdString(geometry.str())).isEmpty());
        app::MainWindow again;
        QCOMPARE(again.size(), QSize(1000, 700));
    }

    void storedStringReadsOnlyStrings_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("want");
        // A null QString marks the row that stores nothing. It has to be null and not merely
        // empty, since the test asks isNull().
        QTest::newRow("absent") << QString() << "standard";
        QTest::newRow("number") << "3"
                                << "standard";
        QTest::newRow("array") << "[\"a\"]"
                               << "standard";
        QTest::newRow("string") << "\"Ohm\""
                                << "Ohm";
        // An empty string is still a string, so it is returned as it is and the default does not
        // step in.
        QTest::newRow("empty string") << "\"\""
                                      << "";
    }

    void storedStringReadsOnlyStrings() {
        QFETCH(QString, json);
        QFETCH(QString, want);
        if (!json.isNull()) {
            fl::JsonValue value;
            QVERIFY(fl::parseJson(json.toStdString(), value));
            fl::KeyValueStore::instance().set("q", value);
        }
        QCOMPARE(QString::fromStdString(app::storedString("q", "standard")), want);
    }

    void titlesNameThePage() {
        app::MainWindow window;
        window.navigate(QStringLiteral("trafo"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Transformer – Ampelora"));
        // Visits are counted under the page title without the program name, not under the id.
        QCOMPARE(usageOf("Transformer"), 1.0);
        window.navigate(QStringLiteral("ohm"));
        QCOMPARE(window.currentPageId(), QStringLiteral("ohm"));
        QVERIFY(window.cachedPage(QStringLiteral("ohm")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ohms lov – Ampelora"));
        // Unlike usage, recent holds ids, and formula pages enter it alongside the tool pages.
        QCOMPARE(texts(shelltest::stored("recent")), QStringList({"ohm", "trafo"}));
    }

    void titlesArePlainText() {
        // Indices, Greek ones too, become <sub> markup, which the plain title drops with the
        // underscore.
        static const QRegularExpression markup(QStringLiteral("<|_"));
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            QVERIFY2(!app::plainPageTitle(entry.id).contains(markup), entry.id.c_str());
        QCOMPARE(app::plainPageTitle("tfPDY"), QStringLiteral("Stjerne ↔ trekant: PΔ = 3·PY"));
        // The home page has a title of its own here, though the window title leaves it out; it is
        // the key its visits are counted under.
        QCOMPARE(app::plainPageTitle("hjem"), QStringLiteral("Forside"));
        // An unknown id gives an empty title rather than a failure.
        QCOMPARE(app::plainPageTitle("nothing"), QString());
    }

    void switchedOffPagesShowTheLockPage_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("id");
        // A lock names an area, not a page: vaerktoj covers trafo, and udregnere covers the
        // formula ohm.
        QTest::newRow("page") << "vaerktoj"
                              << "trafo";
        QTest::newRow("formula") << "udregnere"
                                 << "ohm";
    }

    void switchedOffPagesShowTheLockPage() {
        QFETCH(QString, area);
        QFETCH(QString, id);
        app::MainWindow window;
        // One ordinary visit before the lock is set gives recent and usage some content that must
        // stay unchanged.
        window.navigate(QStringLiteral("motor"));
        // Written straight into the settings; the next navigate heeds it without a new window.
        fl::settings().lockedFeatures = {area.toStdString()};
        const std::string recent = shelltest::stored("recent").dump();
        const std::string usage = shelltest::stored("usage").dump();
        window.navigate(id);
        QCOMPARE(window.currentPageId(), QStringLiteral("laast"));
        // The blocked page is not even built, only noted in the store for the lock page to read.
        QVERIFY(!window.cachedPage(id));
        QCOMPARE(QString::fromStdString(app::storedString("locked_page", "")), id);
        QCOMPARE(QString::fromStdString(app::storedString("locked_feature", "")), area);
        QCOMPARE(shelltest::stored("last").str(), std::string("laast"));
        QCOMPARE(shelltest::stored("recent").dump(), recent);
        QCOMPARE(shelltest::stored("usage").dump(), usage);
        QCOMPARE(window.windowTitle(), QStringLiteral("Slået fra af din lærer – Ampelora"));
    }

    void theTeacherTaskPageStaysClosed() {
        // This set is separate from lockedFeatures, yet it blocks in the same way, also for a page
        // reached by a link.
        fl::settings().lockedFeaturesLocal.insert("opgaver");
        app::MainWindow window;
        window.openLink(QStringLiteral("go:opgaver"));
        QCOMPARE(window.currentPageId(), QStringLiteral("laast"));
        QCOMPARE(QString::fromStdString(app::storedString("locked_feature", "")),
                 QStringLiteral("opgaver"));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included at the end, or the
// program does not link.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
