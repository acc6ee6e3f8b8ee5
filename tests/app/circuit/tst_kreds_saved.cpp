#include <QComboBox>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cstdio>

#include "core/atomic_file.h"
#include "core/store.h"
#include "kreds_fixture.h"
#include "painted_letters.h"
#include "shell/startup.h"

using namespace kredstest;

namespace {

// A circuit JSON object: mode ("" for none), source texts, resistors and ammeters by kind
// letters ("RA" is one resistor and one ammeter), ids from first on.
fl::JsonValue circuitJson(const char* mode, const char* kinds, int first = 1, const char* u = "",
                          const char* f = "") {
    fl::JsonValue c = fl::JsonValue::makeObject();
    if (*mode)
        c["mode"] = mode;
    c["src"] = fl::JsonValue::makeObject();
    c["src"]["U"] = u;
    c["src"]["f"] = f;
    c["sel"] = fl::JsonValue();
    fl::JsonValue& root = c["root"];
    root["k"] = "S";
    root["id"] = "root";
    root["ch"] = fl::JsonValue::makeArray();
    for (int i = 0; kinds[i]; ++i) {
        fl::JsonValue n = fl::JsonValue::makeObject();
        n["k"] = std::string(1, kinds[i]);
        n["id"] = "n" + std::to_string(first + i);
        n["v"] = "";
        root["ch"].arrayValue.push_back(n);
    }
    return c;
}

void setSaved(const std::vector<std::pair<std::string, fl::JsonValue>>& entries) {
    fl::JsonValue all = fl::JsonValue::makeObject();
    for (const auto& [name, value] : entries)
        all[name] = value;
    fl::KeyValueStore::instance().set("kreds_saved", all);
}

QComboBox* list(QWidget* page) {
    return page->findChild<QComboBox*>(QStringLiteral("savedCircuits"));
}

QStringList names(QWidget* page) {
    QStringList n;
    for (int i = 0; i < list(page)->count(); ++i)
        n << list(page)->itemText(i);
    return n;
}

std::vector<std::string> storedNames() {
    std::vector<std::string> n;
    for (const auto& [name, value] : shelltest::stored("kreds_saved").objectValue)
        n.push_back(name);
    return n;
}

void choose(QWidget* page, const QString& name) {
    list(page)->setCurrentIndex(list(page)->findText(name));
}

// The width the combo box gives its text, and the width the chosen name needs.
int textRoom(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = box->rect();
    return box->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
        .width();
}

// Presses Enter in the next modal dialog that accepts, as a student who takes what is offered:
// the name dialog's OK, a question's default button. text gets what the dialog showed.
void pressEnter(std::function<bool(QWidget*)> accepts, QString* text) {
    whenModal(
        [text](QWidget* dialog) {
            if (auto* input = qobject_cast<QInputDialog*>(dialog))
                *text = input->textValue();
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                *text = box->text();
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
                dialog->grab().save(
                    dir + QStringLiteral("/save-as-%1.png").arg(dialog->metaObject()->className()));
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        },
        accepts);
}

// Runs act, answering "Nej" to every question that comes up meanwhile, so that one asked by
// mistake fails the test instead of waiting for an answer; the questions' texts.
QStringList questionsDuring(const std::function<void()>& act) {
    QStringList asked;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        asked << box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Nej")) {
                b->click();
                return;
            }
        box->reject();
    });
    watch.start();
    act();
    watch.stop();
    return asked;
}

// The stored text of one saved circuit as data.json holds it.
// The parts of the saved circuit of that name, as stored.
std::vector<fl::JsonValue> storedParts(const std::string& name) {
    return shelltest::stored("kreds_saved").member(name).member("root").member("ch").arrayValue;
}

std::string savedInFile(const std::string& name) {
    std::string text;
    if (!fl::readTextFile(fl::KeyValueStore::instance().path, text))
        return "<no file>";
    const fl::JsonValue doc = fl::parseJsonOrThrow(text);
    return fl::parseJsonOrThrow(doc.member("data").member("fs_kreds_saved").str())
        .member(name)
        .dump(0);
}

std::string previewHtml(QWidget* page) {
    return preview(page)->html();
}

} // namespace

class TestKredsSaved : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        freshCircuitState();
    }

    void listsTheKindInDanishOrder() {
        setSaved({{"b", circuitJson("dc", "R")},
                  {"B", circuitJson("", "R")},
                  {"a", circuitJson("xyz", "R")},
                  {"Ø", circuitJson("dc", "R")},
                  {"vekselstrøm", circuitJson("ac", "R")},
                  {"ulæselig", fl::JsonValue("tekst")}});
        app::MainWindow window;
        app::KredsPage* dc = open(window, "kreds");
        // Names equal to the reader ("B", "b") keep their byte order.
        QCOMPARE(names(dc), (QStringList{"a", "B", "b", "ulæselig", "Ø"}));
        // The first name is chosen and previewed.
        QCOMPARE(list(dc)->currentText(), QStringLiteral("a"));
        QVERIFY(!preview(dc)->isHidden());
        // Refilled on every showing with one preview, not one per item.
        open(window, "hjem");
        QSignalSpy drawn(preview(dc), &app::SheetView::contentChanged);
        open(window, "kreds");
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(list(dc)->currentText(), QStringLiteral("a"));
        // An unreadable entry stays listed, without a preview; opening it says so.
        choose(dc, QStringLiteral("ulæselig"));
        QVERIFY(preview(dc)->isHidden());
        QString text;
        answer(QStringLiteral("OK"), &text);
        const std::string before = working();
        click(dc, QStringLiteral("Åbn"));
        QCOMPARE(text, QStringLiteral("Det gemte kredsløb kunne ikke læses."));
        QCOMPARE(working(), before);

        app::KredsPage* acPage = open(window, "kredsac");
        QCOMPARE(names(acPage), QStringList{"vekselstrøm"});
        fl::KeyValueStore::instance().remove("kreds_saved");
        app::KredsPage* guide = open(window, "kredsguide");
        QCOMPARE(list(guide)->count(), 0);
        QCOMPARE(list(guide)->placeholderText(), QStringLiteral("ingen gemte endnu"));
        QVERIFY(preview(guide)->isHidden());
    }

    // Sorted as a Danish reader looks for a name: numbers as numbers, small and capital
    // letters together, Æ, Ø and Å after Z.
    void savedNamesInDanishOrder() {
        const QStringList danish = {"abe",
                                    "Kredsløb 2",
                                    "Kredsløb 10",
                                    "køkken",
                                    "Opgave 3 side 9",
                                    "Opgave 3 side 12",
                                    "Zink",
                                    "Ælte",
                                    "øre",
                                    "Øre 2",
                                    "Åben"};
        std::vector<std::pair<std::string, fl::JsonValue>> entries;
        for (const QString& name : danish)
            entries.emplace_back(name.toStdString(), circuitJson("dc", "R"));
        setSaved(entries);
        app::MainWindow window;
        app::KredsPage* dc = open(window, "kreds");
        std::printf("saved names as listed:");
        for (const QString& name : names(dc))
            std::printf(" | %s", qPrintable(name));
        std::printf("\n");
        QCOMPARE(names(dc), danish);
    }

    // A saved circuit past the limits is named for the limit it breaks, and nothing goes: the
    // saved list, the stored text and the drawing stay as they were.
    void oversizeSavedCircuitSaysWhyAndStays() {
        fl::JsonValue deep = circuitJson("dc", "R", 1000);
        fl::JsonValue* ch = &deep["root"]["ch"];
        for (int level = 1; level <= 65; ++level) {
            fl::JsonValue group = fl::JsonValue::makeObject();
            group["k"] = level % 2 ? "P" : "S";
            group["id"] = "n" + std::to_string(level);
            group["ch"] = fl::JsonValue::makeArray();
            ch->arrayValue.push_back(group);
            ch = &ch->arrayValue.back()["ch"];
        }
        const std::string kept = " Intet er slettet: det gemte kredsløb ligger stadig i listen, "
                                 "og din tegning er uændret.";
        const struct Case {
            const char* name;
            std::string message;
        } cases[] = {
            {"for mange", "Det gemte kredsløb kan ikke åbnes. Kredsløbet kan højst have 500 "
                          "komponenter, målere og grupper. Dette kredsløb har 501." +
                              kept},
            {"for dybt",
             "Det gemte kredsløb kan ikke åbnes. Der kan højst ligge 64 grupper inde i hinanden." +
                 kept},
        };
        setSaved(
            {{"for mange", circuitJson("dc", std::string(501, 'R').c_str())}, {"for dybt", deep}});
        app::MainWindow window;
        app::KredsPage* page = open(window, "kreds");
        const std::string saved = shelltest::stored("kreds_saved").dump(0);
        const std::string before = working();
        for (const Case& c : cases) {
            choose(page, QString::fromUtf8(c.name));
            QString text;
            answer(QStringLiteral("OK"), &text);
            click(page, QStringLiteral("Åbn"));
            QCOMPARE(text, QString::fromStdString(c.message));
            QCOMPARE(shelltest::stored("kreds_saved").dump(0), saved);
            QCOMPARE(names(page), (QStringList{"for dybt", "for mange"}));
            QCOMPARE(working(), before);
        }
    }

    void saveTrimsAndAsksBeforeReplacingAnother() {
        setSaved({{"veksel", circuitJson("ac", "R", 7)}});
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        // Blanks only, or cancelled: nothing saved.
        answerText("   ");
        click(page, QStringLiteral("Gem som…"));
        answerText(nullptr);
        click(page, QStringLiteral("Gem som…"));
        QCOMPARE(storedNames(), std::vector<std::string>{"veksel"});

        answerText("  Opgave 3 side 12  ");
        click(page, QStringLiteral("Gem som…"));
        QCOMPARE(names(page), QStringList{"Opgave 3 side 12"});
        QCOMPARE(list(page)->currentText(), QStringLiteral("Opgave 3 side 12"));
        // Saving again under the proposed name updates it without a question.
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("22"));
        QString initial;
        answerText("Opgave 3 side 12", &initial);
        click(page, QStringLiteral("Gem som…"));
        QCOMPARE(initial, QStringLiteral("Opgave 3 side 12"));
        QCOMPARE(storedParts("Opgave 3 side 12")[0].member("v").str(), std::string("22"));
        QCOMPARE(names(page).size(), 1);
        // The name of the alternating-current circuit, which this list does not show: asked.
        QString question;
        answer(QStringLiteral("Nej"), &question);
        answerText("veksel");
        click(page, QStringLiteral("Gem som…"));
        QCOMPARE(question, QStringLiteral("Der er allerede et gemt kredsløb med navnet \"veksel\". "
                                          "Vil du erstatte det?"));
        QCOMPARE(shelltest::stored("kreds_saved").member("veksel").member("mode").str(),
                 std::string("ac"));
        answer(QStringLiteral("Ja"));
        answerText("veksel");
        click(page, QStringLiteral("Gem som…"));
        QCOMPARE(shelltest::stored("kreds_saved").member("veksel").member("mode").str(),
                 std::string("dc"));
        QCOMPARE(names(page), (QStringList{"Opgave 3 side 12", "veksel"}));
        QCOMPARE(list(page)->currentText(), QStringLiteral("veksel"));
        // The working circuit is not stored by saving.
        QVERIFY(storedCircuit("kreds").find("\"22\"") != std::string::npos);
    }

    // A saved circuit only looked at in the list is not the drawing's: Enter on "Gem som…"
    // saves under a new name, and its own name is asked for, "Nej" by Enter keeping it as it
    // stands in data.json. Opened, the drawing saves back under its name unasked.
    void savingOverACircuitNotOpenedAsks() {
        setSaved(
            {{"Kredsløb 1", circuitJson("dc", "R", 30)}, {"Opgave 1", circuitJson("dc", "R", 20)}});
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        choose(page, QStringLiteral("Opgave 1"));
        QVERIFY(!preview(page)->isHidden());
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("47"));
        const std::string before = savedInFile("Opgave 1");

        QString offered;
        pressEnter(isInputDialog, &offered);
        click(page, QStringLiteral("Gem som…"));
        QCOMPARE(offered, QStringLiteral("Kredsløb 2"));
        QCOMPARE(storedNames(), (std::vector<std::string>{"Kredsløb 1", "Kredsløb 2", "Opgave 1"}));
        QCOMPARE(savedInFile("Opgave 1"), before);

        for (const char* name : {"Opgave 1", "Kredsløb 1"}) {
            QString question;
            answerText(name);
            pressEnter(isMessageBox, &question);
            click(page, QStringLiteral("Gem som…"));
            QCOMPARE(question, QStringLiteral("Der er allerede et gemt kredsløb med navnet \"") +
                                   QString::fromUtf8(name) +
                                   QStringLiteral("\". Vil du erstatte det?"));
        }
        QCOMPARE(savedInFile("Opgave 1"), before);

        // Opened from the list, the drawing is that circuit's own: Enter on "Gem som…" saves the
        // new value over it without a question. The unsaved drawing is given up by "Ja".
        choose(page, QStringLiteral("Opgave 1"));
        answer(QStringLiteral("Ja"));
        click(page, QStringLiteral("Åbn"));
        QCOMPARE(fl::currentCircuit().savedName, std::string("Opgave 1"));
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("33"));
        pressEnter(isInputDialog, &offered);
        const QStringList asked =
            questionsDuring([page] { click(page, QStringLiteral("Gem som…")); });
        QCOMPARE(asked, QStringList());
        QCOMPARE(offered, QStringLiteral("Opgave 1"));
        QCOMPARE(storedParts("Opgave 1")[0].member("v").str(), std::string("33"));
        QVERIFY(savedInFile("Opgave 1") != before);
        QCOMPARE(storedNames(), (std::vector<std::string>{"Kredsløb 1", "Kredsløb 2", "Opgave 1"}));
    }

    void renameAndDelete() {
        setSaved({{"Alfa", circuitJson("dc", "R")}, {"Beta", circuitJson("dc", "RA")}});
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        QCOMPARE(list(page)->currentText(), QStringLiteral("Alfa"));
        // Its own name: nothing; one letter made small: a real rename.
        answerText("Alfa");
        click(page, QStringLiteral("Omdøb"));
        QCOMPARE(storedNames(), (std::vector<std::string>{"Alfa", "Beta"}));
        answerText("alfa");
        click(page, QStringLiteral("Omdøb"));
        QCOMPARE(storedNames(), (std::vector<std::string>{"Beta", "alfa"}));
        QCOMPARE(list(page)->currentText(), QStringLiteral("alfa"));
        // Onto another saved circuit: asked, and "Ja" replaces it.
        QString question;
        answer(QStringLiteral("Ja"), &question);
        answerText("Beta");
        click(page, QStringLiteral("Omdøb"));
        QVERIFY(question.contains(QStringLiteral("\"Beta\"")));
        QCOMPARE(storedNames(), std::vector<std::string>{"Beta"});
        QCOMPARE(storedParts("Beta").size(), std::size_t(1));

        // A name that looks like markup is asked about as plain text.
        answerText("<b>fed</b> & co");
        click(page, QStringLiteral("Gem som…"));
        choose(page, QStringLiteral("<b>fed</b> & co"));
        answer(QStringLiteral("Nej"), &question);
        click(page, QStringLiteral("Slet"));
        QCOMPARE(question, QStringLiteral("Slet det gemte kredsløb \"<b>fed</b> & co\"?"));
        QCOMPARE(storedNames().size(), std::size_t(2));
        whenModal([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Ja"))
                    b->click();
        });
        click(page, QStringLiteral("Slet"));
        QCOMPARE(storedNames(), std::vector<std::string>{"Beta"});
        QCOMPARE(list(page)->currentText(), QStringLiteral("Beta"));
        answer(QStringLiteral("Ja"));
        click(page, QStringLiteral("Slet"));
        QCOMPARE(list(page)->count(), 0);
        QVERIFY(preview(page)->isHidden());
    }

    void previewCardLeavesTheWorkingCircuitAlone() {
        setSaved({{"to", circuitJson("dc", "RA", 1, "12", "50")},
                  {"en", circuitJson("dc", "R", 3)},
                  {"ingen", circuitJson("dc", "")},
                  {"<i>&", circuitJson("dc", "R", 5, "<b>9</b>")},
                  {"ac", circuitJson("ac", "R", 6, "230", "50")}});
        app::MainWindow window;
        app::KredsPage* page = open(window, "kreds");
        const std::string before = working();
        struct Case {
            const char* name;
            const char* want;
        } cases[] = {
            {"to", "Jævnstrøm · 2 komponenter<br>U = 12 V</p>"},
            {"en", "Jævnstrøm · 1 komponent</p>"},
            {"ingen", "Jævnstrøm · 0 komponenter</p>"},
            {"<i>&", "<b style=\"font-size:12pt\">&lt;i>&amp;</b>"},
            {"<i>&", "U = &lt;b>9&lt;/b> V</p>"},
        };
        for (const Case& c : cases) {
            choose(page, QString::fromUtf8(c.name));
            QVERIFY2(previewHtml(page).find(c.want) != std::string::npos,
                     previewHtml(page).c_str());
            QCOMPARE(working(), before);
        }
        app::KredsPage* acPage = open(window, "kredsac");
        QVERIFY(previewHtml(acPage).find(
                    "Vekselstrøm · 1 komponent<br>U = 230 V · f = 50 Hz</p>") != std::string::npos);
        // The picture shows the name with its special characters as typed.
        open(window, "kreds");
        choose(page, QStringLiteral("<i>&"));
        QVERIFY(preview(page)->toPlainText().contains(QStringLiteral("<i>&")));
        // Word joiners (which keep "a/b" on one line) are no characters of the text.
        const QString shown = preview(page)->toPlainText().remove(QChar(0x2060));
        QVERIFY2(shown.contains(QStringLiteral("U = <b>9</b> V")), qPrintable(shown));
    }

    void openingReplacesTheDrawingAndEditsReachIt() {
        setSaved({{"en", circuitJson("dc", "R", 40)}, {"to", circuitJson("dc", "RR", 50)}});
        app::MainWindow window;
        showWindow(window);
        app::KredsPage* page = open(window, "kreds");
        click(page, QStringLiteral("Beregn")); // an unsolvable drawing: the panel shows
        choose(page, QStringLiteral("to"));
        click(page, QStringLiteral("Åbn"));
        QCOMPARE(table(page)->rowCount(), 2);
        QVERIFY(messages(page)->isHidden());
        QVERIFY(result(page)->view()->html().empty());
        QVERIFY(storedCircuit("kreds").find("\"n51\"") != std::string::npos);
        // Typing after the tree was replaced reaches the new tree and the store.
        typeInto(cell(page, "R2", "Værdi"), QStringLiteral("68"));
        QVERIFY(working().find("\"v\":\"68\"") != std::string::npos);
        QVERIFY(storedCircuit("kreds").find("\"v\":\"68\"") != std::string::npos);
        // A drawing with something typed in is asked about; "Nej" keeps it.
        choose(page, QStringLiteral("en"));
        answer(QStringLiteral("Nej"));
        click(page, QStringLiteral("Åbn"));
        QCOMPARE(table(page)->rowCount(), 2);
        answer(QStringLiteral("Ja"));
        click(page, QStringLiteral("Åbn"));
        QCOMPARE(table(page)->rowCount(), 1);
        // Another saved name picked and opened, then typed into: stored too.
        typeInto(cell(page, "R1", "Værdi"), QStringLiteral("5"));
        QVERIFY(storedCircuit("kreds").find("\"v\":\"5\"") != std::string::npos);
    }

    void savedListShowsTheChosenNameWhole_data() { shelltest::addWindowAndTextSizeRows(); }

    // The name the save dialog gives as its example and a longer one show whole; one too long
    // for any row shows as much as the row holds, never past the page's edge. The preview of
    // each, a long circuit among them, stays readable at every text size.
    void savedListShowsTheChosenNameWhole() {
        QFETCH(QSize, size);
        QFETCH(int, textSize);
        // The program's style and font, which decide the widths; the last test of the class.
        app::configureApplication(*qApp);
        const QString shortName = QStringLiteral("Opgave 3 side 12");
        const QString longerName = QStringLiteral("Opgave 3 side 12, parallel og serie");
        const QString longName =
            QStringLiteral("Opgave 3 side 12 ") + QString(80, QLatin1Char('x'));
        setSaved({{shortName.toStdString(), circuitJson("dc", "R")},
                  {longerName.toStdString(), circuitJson("dc", "RA")},
                  {longName.toStdString(), circuitJson("dc", "RRRRRRRRRR", 1, "230")}});
        app::MainWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The text size changed with the page open, as a student does it.
        app::KredsPage* page = open(window, "kreds");
        window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(textSize);
        QComboBox* box = list(page);
        for (const QString& name : {shortName, longerName, longName}) {
            choose(page, name);
            // The page settles through several turns of the loop (the preview fits its height,
            // the page's scroll bar comes or goes, the row follows the narrower view): what is
            // checked is waited for, not a count of turns.
            const auto edge = [box, page] {
                return box->mapTo(page->viewport(), QPoint(box->width(), 0)).x();
            };
            QTRY_VERIFY2(edge() <= page->viewport()->width(),
                         qPrintable(QStringLiteral("%1: %2 > %3")
                                        .arg(name)
                                        .arg(edge())
                                        .arg(page->viewport()->width())));
            if (name != longName)
                QTRY_VERIFY2(textRoom(box) >= box->fontMetrics().horizontalAdvance(name),
                             qPrintable(QStringLiteral("%1 < %2")
                                            .arg(textRoom(box))
                                            .arg(box->fontMetrics().horizontalAdvance(name))));
            const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
            if (!dir.isEmpty())
                box->parentWidget()->parentWidget()->grab().save(
                    QStringLiteral("%1/saved-%2x%3-%4-%5.png")
                        .arg(dir)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(textSize)
                        .arg(name.size()));
            // The preview's picture, the small and the long circuit alike, and its text: no
            // letter smaller than a typeset formula may shrink to.
            app::SheetView* view = preview(page);
            QVERIFY(view->isVisible());
            const double least = app::smallestReadableLetter(view->document()->defaultFont());
            const lettertest::Smallest shown =
                lettertest::smallestLetter(view->document(), view->images(), name.left(20));
            QVERIFY2(shown.pixels >= least - 0.01,
                     qPrintable(QStringLiteral("%1 at %2 px, the least %3 px")
                                    .arg(shown.where)
                                    .arg(shown.pixels)
                                    .arg(least)));
        }
    }
};

QTEST_MAIN(TestKredsSaved)
#include "tst_kreds_saved.moc"
