/*
 * Drives the circuit page's copy and paste buttons through the real clipboard and checks what
 * becomes of the drawing. A test puts a text on the clipboard, presses "Indsæt kredsløb", and then
 * compares the working circuit, the stored JSON and the message box with what they were before or
 * should be now. Working circuit, store, settings and clipboard are shared by the whole process,
 * so they outlive a window and are reset between tests or set anew. An answer to a modal question
 * has to be queued before the click that raises it, because that click does not return until the
 * dialog is closed.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollBar>

#include "core/settings.h"
#include "core/store.h"
#include "kreds_fixture.h"

using namespace kredstest;

namespace {

// Only fills the clipboard, unlike pasteCircuit, which presses the button too. That leaves room to
// queue an answer or start a timer before the click.
void setClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

std::string acCircuit() {
    // The search includes the quotes, so it hits the mode value alone, and "dc" and "ac" with
    // quotes are both 4 characters. A text without "dc" would make replace throw
    // std::out_of_range.
    std::string json = resistorsInSeries(2);
    json.replace(json.find("\"dc\""), 4, "\"ac\"");
    return json;
}

const char* const kNotACircuit = "Udklipsholderen indeholder ikke et kredsløb fra Ampelora.";

// Matches the opening tag, the whole text and the closing tag together, so a message with anything
// added or left out does not count. The box must also be visible, since a hidden one can still
// hold old HTML.
bool refusedInABadBox(app::KredsPage* page, const std::string& text = kNotACircuit) {
    return !messages(page)->isHidden() &&
           messages(page)->html().find("<div class=\"msg bad\">" + text + "</div>") !=
               std::string::npos;
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    // Built with loops, so a depth of 100000 costs no call stack here. With open {"a":, inner 1,
    // close } and depth 2 the result is {"a":{"a":1}}.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// groups series groups inside each other around one resistor, ids n1, n2, …
std::string deepGroups(int groups) {
    std::string open;
    std::string close;
    for (int i = 1; i <= groups; ++i) {
        // Kinds alternate from the outside in: P for odd i, S for even i. The outermost group is
        // thus a P under the S root, and no group directly holds one of its own kind.
        open += std::string("{\"k\":\"") + (i % 2 ? "P" : "S") + "\",\"id\":\"n" +
                std::to_string(i) + "\",\"ch\":[";
        close += "]}";
    }
    // The root is not part of the count: deepGroups(65) has 65 groups below it. The resistor's id
    // is far above the group ids, so the ids stay unique and depth is the only thing out of the
    // ordinary.
    return "{\"mode\":\"dc\",\"src\":{},\"root\":{\"k\":\"S\",\"id\":\"root\",\"ch\":[" + open +
           "{\"k\":\"R\",\"id\":\"n999999\",\"v\":\"1\"}" + close + "]}}";
}

} // namespace

class TestKredsClipboard : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    // Runs before each test function, not before each case in a loop inside one. The working
    // circuit is dropped as well as the shell reset, because it lives outside the windows and
    // would otherwise carry over into the next test.
    void init() {
        shell.reset();
        freshCircuitState();
    }

    void copyThenPasteGivesTheSameCircuit() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        clickNode(page, "R1");
        click(page, QStringLiteral("+ Amperemeter i serie"));
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("4,7k"));
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("<b>1</b> & \"x\""));
        // Selects R1 again after the typing so that the text kept in before carries a selection,
        // which the paste must bring back.
        clickNode(page, "R1");
        const std::string before = working();
        // Taken before the copy and compared after it: copying must leave the stored drawing
        // alone.
        const std::string stored = storedCircuit("kreds");
        click(page, QStringLiteral("Kopiér kredsløb"));
        QCOMPARE(clipboardText(), fl::circuitToJson(fl::currentCircuit()).dump(0));
        // Together with the next check this pins the compact form: one line, and no blank after a
        // key's colon.
        QVERIFY(clipboardText().find('\n') == std::string::npos);
        QVERIFY(clipboardText().find("\": ") == std::string::npos);
        QVERIFY(!messages(page)->isHidden());
        QVERIFY(messages(page)->html().find(
                    "<div class=\"msg\">Kredsløbet er kopieret. Sæt det ind på lærersiden under "
                    "\"Opgaver til klassen\", eller send teksten til en kammerat.</div>") !=
                std::string::npos);
        QCOMPARE(storedCircuit("kreds"), stored);

        // Fills the result area first, so that finding it empty after the paste shows that the
        // paste cleared it.
        click(page, QStringLiteral("Beregn"));
        // No answer is queued although the drawing holds typed values: pasting the very circuit
        // that is already drawn is expected to raise no question.
        click(page, QStringLiteral("Indsæt kredsløb"));
        QCOMPARE(working(), before); // the selection too
        QCOMPARE(storedCircuit("kreds"), before);
        QVERIFY(messages(page)->isHidden());
        QVERIFY(result(page)->view()->html().empty());
        // Texts that look like markup stay as typed.
        QCOMPARE(source(page, "U")->text(), QStringLiteral("<b>1</b> & \"x\""));
        QCOMPARE(cell(page, "R1", "Værdi")->text(), QStringLiteral("4,7k"));
    }

    // Pasted ids up to the reader's highest, then a circuit with a parallel root, each added
    // to, grouped and saved on the page: every drawing stored reads back as drawn, and a
    // restart over the same data shows the drawing and the saved list as they were.
    void pastedIdsNeverMakeADrawingThatCannotBeRead() {
        // The second id is the highest the reader takes, so a new part numbered one above the
        // highest in use would give a stored drawing that cannot be read back.
        const std::string highIds =
            R"({"mode":"dc","src":{"U":"12"},"root":{"k":"S","id":"root","ch":[)"
            R"({"k":"R","id":"n999999998","v":"10"},{"k":"R","id":"n999999999","v":"20"}]}})";
        // Reads the stored drawing with the real reader and writes it out again; the result must
        // equal the working circuit. A failed check returns from the lambda only: the failure is
        // recorded, and the test goes on with its next step.
        const auto storedReadsBack = [] {
            fl::Circuit back;
            QVERIFY(fl::circuitFromJson(shelltest::stored("kreds"), back));
            QCOMPARE(fl::circuitToJson(back).dump(0), working());
        };
        std::string drawing;
        std::string saved;
        {
            // This window lives in its own block so that it is gone before the store is loaded
            // again below. Only the two strings declared outside the block carry over for
            // comparison.
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, "kreds");
            pasteCircuit(page, highIds);
            storedReadsBack();
            clickNode(page, "R1");
            clickTool(page, QStringLiteral("+ Modstand i serie"));
            storedReadsBack();
            clickNode(page, "R2");
            clickTool(page, QStringLiteral("+ Modstand parallelt"));
            storedReadsBack();
            // Moves the selection from the single resistor to the group around it, so the ammeter
            // is added to a group and not to one component.
            clickTool(page, QStringLiteral("Vælg gruppen udenom"));
            clickTool(page, QStringLiteral("+ Amperemeter i serie"));
            storedReadsBack();
            // Queued before the click, since the name dialog runs inside it.
            answerText("Høje numre");
            click(page, QStringLiteral("Gem som…"));

            // The drawing now holds values, so this paste asks before replacing it; the paste over
            // the fresh start drawing above did not.
            answer(QStringLiteral("Ja"));
            pasteCircuit(page, resistorsInParallel(2));
            storedReadsBack();
            clickNode(page, "R2");
            clickTool(page, QStringLiteral("+ Modstand i serie"));
            clickTool(page, QStringLiteral("+ Voltmeter parallelt"));
            storedReadsBack();
            // Counts components and meters without groups: two pasted resistors, one added
            // resistor and one voltmeter make 4.
            int parts = 0;
            fl::forEachNode(fl::currentCircuit().root,
                            [&parts](const fl::CNodePtr& n) { parts += !n->isGroup; });
            QCOMPARE(parts, 4);
            drawing = working();
            saved = storedCircuit("kreds_saved");
            // The saved list still holds the first drawing, with its highest id, although the page
            // has since moved on to the parallel one.
            QVERIFY(saved.find("n999999999") != std::string::npos);
        }
        // Stands in for a restart: the store is loaded again and the working circuit dropped, so
        // the new page has to get its drawing from the stored data.
        QVERIFY(fl::KeyValueStore::instance().load());
        freshCircuitState();
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QCOMPARE(working(), drawing);
        QCOMPARE(storedCircuit("kreds_saved"), saved);
        QVERIFY(messages(page)->isHidden());
        auto* list = page->findChild<QComboBox*>(QStringLiteral("savedCircuits"));
        QVERIFY(list && list->findText(QStringLiteral("Høje numre")) >= 0);
    }

    void blanksAroundAreTakenAndMissingModeIsDirectCurrent() {
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        std::string json = resistorsInSeries(3);
        // Takes out "mode":"dc", with its comma, 6 + 1 + 4 + 1 = 12 characters, which leaves valid
        // JSON without a mode.
        json.erase(json.find("\"mode\":\"dc\","), 12);
        setClipboard("\n\n  " + json + "\n\n");
        click(page, QStringLiteral("Indsæt kredsløb"));
        QCOMPARE(table(page)->rowCount(), 3);
        QCOMPARE(window.currentPageId(), QStringLiteral("kreds"));
    }

    void hostileTextIsRefusedAndChangesNothing() {
        const std::string good = resistorsInSeries(2);
        // Makes a bad text by changing one place in a good one. The patterns rely on keys being
        // written in sorted order: id before k, and src last, hence the comma in front where it is
        // removed. A pattern that is not found makes replace throw, so a case cannot quietly paste
        // the good text.
        auto replaced = [&good](const std::string& from, const std::string& to) {
            std::string t = good;
            t.replace(t.find(from), from.size(), to);
            return t;
        };
        // Well formed with unique ids, so only the size limit can refuse it. The root is not
        // counted: 10000 resistors give the 10000 in the expected message.
        std::string many =
            "{\"mode\":\"dc\",\"src\":{},\"root\":{\"k\":\"S\",\"id\":\"root\",\"ch\":[";
        for (int i = 1; i <= 10000; ++i)
            many += std::string(i > 1 ? "," : "") + "{\"k\":\"R\",\"id\":\"n" + std::to_string(i) +
                    "\",\"v\":\"1\"}";
        many += "]}}";
        const std::string kept = " Intet er slettet: udklipsholderen er, som den var, og din "
                                 "tegning er uændret.";
        // Rows without a third value expect the general message. Only circuits just too deep (65
        // groups where 64 are allowed) or with too many nodes expect one that names the limit; 300
        // groups deep is expected to get the general one.
        const struct Case {
            const char* name;
            std::string text;
            std::string message = kNotACircuit;
        } cases[] = {
            {"empty", ""},
            {"not JSON", "Hej med dig"},
            {"JSON plus more text", good + " x"},
            {"100 000 nested [", std::string(100000, '[')},
            {"100 000 nested objects", nested("{\"a\":", "1", "}", 100000)},
            {"300 groups deep", deepGroups(300)},
            {"65 groups deep", deepGroups(65),
             "Kredsløbet i udklipsholderen kan ikke sættes ind. Der kan højst ligge 64 grupper "
             "inde i hinanden." +
                 kept},
            {"kind X", replaced("\"id\":\"n1\",\"k\":\"R\"", "\"id\":\"n1\",\"k\":\"X\"")},
            {"root of kind R",
             replaced("\"id\":\"root\",\"k\":\"S\"", "\"id\":\"root\",\"k\":\"R\"")},
            {"duplicate ids", replaced("\"id\":\"n2\"", "\"id\":\"n1\"")},
            {"id with quotes", replaced("\"id\":\"n2\"", "\"id\":\"n\\\"2\"")},
            {"src not an object", replaced("\"src\":{}", "\"src\":\"U\"")},
            {"ch not an array",
             "{\"mode\":\"dc\",\"src\":{},\"root\":{\"k\":\"S\",\"id\":\"root\",\"ch\":{}}}"},
            {"no src", replaced(",\"src\":{}", "")},
            {"10 000 nodes", many,
             "Kredsløbet i udklipsholderen kan ikke sættes ind. Kredsløbet kan højst have 500 "
             "komponenter, målere og grupper. Dette kredsløb har 10000." +
                 kept},
            {"20 MB", replaced("\"mode\":\"dc\"",
                               "\"mode\":\"dc\",\"pad\":\"" + std::string(20 << 20, 'x') + "\"")},
        };
        app::MainWindow window;
        showWindow(window);
        // Both kinds get a typed value, so each has a stored drawing whose change would show,
        // whichever kind a bad text might touch.
        app::KredsPage* acPage = open(window, "kredsac");
        typeInto(cell(acPage, "R1", "Værdi"), QStringLiteral("1"));
        app::KredsPage* page = open(window, "kreds");
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("10"));
        QTest::keyClicks(source(page, "U")->edit, QStringLiteral("230"));
        click(page, QStringLiteral("Beregn"));
        const std::string sheet = result(page)->view()->html();
        QVERIFY(!sheet.empty());
        const std::string before = working();
        const std::string dc = storedCircuit("kreds");
        const std::string ac = storedCircuit("kreds_ac");
        // No answers are queued: a refusal has to come before any question about replacing the
        // drawing. The time taken is logged for each case but not limited.
        for (const Case& c : cases) {
            setClipboard(c.text);
            QElapsedTimer timer;
            timer.start();
            click(page, QStringLiteral("Indsæt kredsløb"));
            qInfo("%s: %lld ms", c.name, static_cast<long long>(timer.elapsed()));
            QVERIFY2(refusedInABadBox(page, c.message), c.name);
            QVERIFY2(clipboardText() == c.text, c.name);
            QVERIFY2(working() == before, c.name);
            QVERIFY2(storedCircuit("kreds") == dc, c.name);
            QVERIFY2(storedCircuit("kreds_ac") == ac, c.name);
            QVERIFY2(result(page)->view()->html() == sheet, c.name);
            QCOMPARE(window.currentPageId(), QStringLiteral("kreds"));
        }
        // The message is scrolled into view after 40 ms.
        page->verticalScrollBar()->setValue(0);
        setClipboard("nej");
        click(page, QStringLiteral("Indsæt kredsløb"));
        QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
    }

    void otherKindOpensTheMatchingVariant() {
        struct Case {
            const char* from;
            bool acText;
            const char* to;
        } cases[] = {
            {"kreds", true, "kredsac"},
            {"kredsguide", true, "kredsguideac"},
            {"kredsac", false, "kreds"},
            {"kredsguideac", false, "kredsguide"},
        };
        for (const Case& c : cases) {
            // init does not run between the cases, so each one resets for itself. Otherwise the
            // drawing pasted by an earlier case would still be stored: the drawing page and the
            // guide of one kind share a store key.
            shell.reset();
            freshCircuitState();
            app::MainWindow window;
            showWindow(window);
            app::KredsPage* page = open(window, c.from);
            const std::string text = c.acText ? acCircuit() : resistorsInSeries(2);
            setClipboard(text);
            click(page, QStringLiteral("Indsæt kredsløb"));
            QCOMPARE(window.currentPageId(), QString::fromLatin1(c.to));
            // The expected text is the pasted one passed through the reader and the writer, so the
            // comparison does not depend on the input being in the writer's own form.
            fl::Circuit pasted;
            fl::JsonValue v;
            QVERIFY(fl::parseJson(text, v) && fl::circuitFromJson(v, pasted));
            QCOMPARE(working(), fl::circuitToJson(pasted).dump(0));
            QCOMPARE(storedCircuit(c.acText ? "kreds_ac" : "kreds"),
                     fl::circuitToJson(pasted).dump(0));
            auto* target = qobject_cast<app::KredsPage*>(window.cachedPage(c.to));
            QVERIFY(target);
            QCOMPARE(table(target)->rowCount(), 2);
        }
    }

    void switchedOffVariantShowsTheLockNotice() {
        // Set before the window is made, and cleared at the end because the settings are shared
        // with the tests that follow.
        fl::settings().lockedFeatures.insert("veksel");
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        const std::string before = working();
        const std::string dc = storedCircuit("kreds");
        // Starts at the top, so a value above 0 at the end shows that the page scrolled to the
        // notice.
        page->verticalScrollBar()->setValue(0);
        setClipboard(acCircuit());
        click(page, QStringLiteral("Indsæt kredsløb"));
        QCOMPARE(window.currentPageId(), QStringLiteral("kreds"));
        QCOMPARE(messages(page)->html(), app::KredsPage::lockNotice(true));
        // The comparison above would follow any change in the notice; this one fixes the sentence
        // the student reads.
        QVERIFY(
            messages(page)->html().find("Det er et vekselstrømskredsløb, og din lærer har slået "
                                        "vekselstrøm fra.") != std::string::npos);
        QVERIFY(!messages(page)->isHidden());
        QCOMPARE(working(), before);
        QCOMPARE(storedCircuit("kreds"), dc);
        // A key with nothing stored reads as null: the refused circuit must not have created a
        // drawing of the other kind.
        QCOMPARE(storedCircuit("kreds_ac"), std::string("null"));
        QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
        fl::settings().lockedFeatures.clear();
    }

    void replacingADrawingWorthKeepingAsksFirst() {
        app::MainWindow window;
        showWindow(window);
        // The alternating-current drawing, out of sight from "kreds", holds typed values.
        app::KredsPage* acPage = open(window, "kredsac");
        typeInto(cell(acPage, "R1", "Værdi"), QStringLiteral("33"));
        app::KredsPage* page = open(window, "kreds");
        const std::string ac = storedCircuit("kreds_ac");
        setClipboard(acCircuit());
        const std::string dcBefore = storedCircuit("kreds");
        QString question;
        // With the environment variable unset the folder is empty and this is a plain answer; with
        // it set, the question is also saved there as paste_question.png.
        answerAndKeep(QStringLiteral("Nej"), &question, qEnvironmentVariable("AMPELORA_SHOT_DIR"),
                      QStringLiteral("paste_question"));
        click(page, QStringLiteral("Indsæt kredsløb"));
        // The question names the drawing it replaces: the other page's, not the one in view.
        QCOMPARE(question,
                 QStringLiteral("Det er et vekselstrømskredsløb, så det sættes ind på siden "
                                "\"Kredsløb – vekselstrøm › Tegn et kredsløb\". Tegningen på den "
                                "side bliver erstattet, og det, du har tegnet dér, går tabt, hvis "
                                "du ikke har gemt det. Vil du fortsætte?"));
        // After "Nej" the page must not have switched either, although the circuit belongs on
        // another one.
        QCOMPARE(window.currentPageId(), QStringLiteral("kreds"));
        QCOMPARE(storedCircuit("kreds_ac"), ac);
        QCOMPARE(storedCircuit("kreds"), dcBefore);
        // Same kind, a drawing with values: asked too; the fresh one-resistor start is not.
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("4"));
        const std::string dc = storedCircuit("kreds");
        setClipboard(resistorsInSeries(4));
        answer(QStringLiteral("Nej"));
        click(page, QStringLiteral("Indsæt kredsløb"));
        QCOMPARE(storedCircuit("kreds"), dc);
        // The same paste again, now accepted: the question's text is checked, and the table's 4
        // rows show that the new circuit came in.
        answer(QStringLiteral("Ja"), &question);
        click(page, QStringLiteral("Indsæt kredsløb"));
        QCOMPARE(question, QStringLiteral("Tegningen bliver erstattet, og det, du har tegnet nu, "
                                          "går tabt, hvis du ikke har gemt det. Vil du "
                                          "fortsætte?"));
        QCOMPARE(table(page)->rowCount(), 4);
        // From the guide, the other kind's guide page is the one named.
        app::KredsPage* guideAc = open(window, "kredsguideac");
        // The value makes the alternating-current drawing worth asking about; the question must
        // then name the guide page, not the drawing page as it did above.
        typeInto(cell(guideAc, "R1", "Værdi"), QStringLiteral("47"));
        app::KredsPage* guide = open(window, "kredsguide");
        setClipboard(acCircuit());
        answer(QStringLiteral("Nej"), &question);
        click(guide, QStringLiteral("Indsæt kredsløb"));
        QVERIFY2(
            question.contains(QStringLiteral(
                "\"Kredsløb – vekselstrøm › Kredsløb – fremgangsmåde\". Tegningen på den side")),
            qPrintable(question));
    }
};

// Supplies main with a QApplication, which the widgets and the clipboard need. The moc include has
// to follow because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestKredsClipboard)
#include "tst_kreds_clipboard.moc"
