/*
 * Checks the page where a user picks formulas for a sheet of their own, from the tick boxes to the
 * printed PDF. Most tests open the page in a main window and compare the same choice in several
 * places: the boxes, page->chosen, the stored minform key and the sheet's HTML. Two tests render
 * the sheet directly from a set of ids instead. Expected names and counts are largely derived from
 * the formula catalogue. Locked features are shared settings that hide formulas, so they are
 * cleared before and after each test.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_names.h"
#include "core/json.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "print/pdf_export.h"
#include "reference/minform_page.h"
#include "reference_fixture.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/label_scripts.h"

namespace {

// Looks in the cache without navigating, so the result is null until the page has been opened in
// that window.
app::MinformPage* minformOf(const app::MainWindow& window) {
    return qobject_cast<app::MinformPage*>(window.cachedPage(QStringLiteral("minform")));
}

// Gives the stored value as JSON text, so expectations can be written as literals such as [].
std::string storedText(const char* key) {
    return shelltest::stored(key).dump();
}

std::string sheetOf(app::MinformPage* page) {
    return page->resultArea()->view()->html();
}

// Compares the whole caption and returns the first match, or null if there is none.
QPushButton* buttonNamed(QWidget* page, const QString& text) {
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Clicks where the style answers a click: on the indicator or the label, not beside them.
void clickBox(QCheckBox* box) {
    // The style needs to know the box's size, state and text to say where a click counts. initFrom
    // fills in what every widget has, so the text must be added by hand.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect rect = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, rect.center());
}

// A formula's title as the chooser and the printed sheet write it.
QString plainTitle(const fl::FormulaEntry& entry) {
    // subscripts() puts tags into the title and the expression strips them again, so U<sub>N</sub>
    // comes out as UN. It is static so that it is compiled once, although the function runs for
    // every formula.
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    return QString::fromStdString(fl::subscripts(entry.title)).remove(tags);
}

// The name a formula's box shows: its own text, or the label's beside it.
const QWidget* nameOf(QCheckBox* box) {
    if (!box->text().isEmpty())
        return box;
    // A box without text has its name in a label under the same parent. Looking at direct children
    // alone keeps labels nested deeper from being taken for it.
    return box->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Makes both kinds of name comparable with plainTitle: rich text becomes plain, no-break spaces
// become blanks and the zero-width word joiner U+2060 is dropped. Null, or a widget of another
// kind, gives an empty string.
QString nameText(const QWidget* shown) {
    // A label's rich text read as the eye reads it: its bound blanks are blanks.
    if (const auto* label = qobject_cast<const QLabel*>(shown))
        return QTextDocumentFragment::fromHtml(label->text())
            .toPlainText()
            .replace(QChar(0x00A0), QLatin1Char(' '))
            .remove(QChar(0x2060));
    const auto* box = qobject_cast<const QCheckBox*>(shown);
    return box ? box->text() : QString();
}

// The text of each page of a PDF, blanks run together and ligatures as letters.
QStringList pdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // A program that does not start, runs for over a minute or reports an error gives an empty
    // list, which the caller's check of the page count turns into a failure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // Form KC replaces ligatures and other compatibility characters with plain ones, so texts
    // searched for must be normalised the same way. pdftotext ends each page with a form feed, so
    // the split leaves one more, empty piece after the last page.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput())
                            .normalized(QString::NormalizationForm_KC)
                            .split(QLatin1Char('\f'));
    // Line breaks become single blanks, so a title that wraps in print can be found as one string.
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

} // namespace

class TestMinformPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        // The lock list lives in the shared settings, not in the page or window, so a test that
        // leaves it filled would hide formulas from the next one.
        fl::settings().lockedFeatures.clear();
    }
    // Qt Test calls this after a failed test too, so a policy test that stops halfway leaves no
    // lock behind.
    void cleanup() { fl::settings().lockedFeatures.clear(); }

    // Each row gives the two stored JSON texts and what the store must hold once the page has been
    // opened. An empty text means that nothing is stored under that key, which differs from a
    // stored [].
    void storedChoiceAndOptions_data() {
        QTest::addColumn<QString>("minform");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("wantMinform");
        QTest::addColumn<QString>("wantOptions");
        QTest::newRow("first visit")
            << ""
            << ""
            << R"(["Pac","XC","XL","ZRLC","ohm","power","tfID","tfP","tfUY"])"
            << R"({"forms":true,"legend":true})";
        QTest::newRow("empty choice stays empty") << "[]"
                                                  << ""
                                                  << "[]"
                                                  << R"({"forms":true,"legend":true})";
        // An option that is absent gets its default of true while the stored false is kept.
        QTest::newRow("forms off alone") << R"(["ohm"])"
                                         << R"({"forms":false})"
                                         << R"(["ohm"])"
                                         << R"({"forms":false,"legend":true})";
        // An object in place of the list counts as an empty choice, not as a first visit, so the
        // nine defaults do not return. Options that are not booleans fall back to true.
        QTest::newRow("wrong kinds") << R"({"a":1})"
                                     << R"({"forms":1,"legend":"no"})"
                                     << "[]"
                                     << R"({"forms":true,"legend":true})";
        // The number 3 is read as an empty id. It sorts before "ohm" because the choice is an
        // ordered set, and it stays in the store.
        QTest::newRow("non-string ids") << R"(["ohm",3])"
                                        << ""
                                        << R"(["","ohm"])"
                                        << R"({"forms":true,"legend":true})";
    }

    void storedChoiceAndOptions() {
        QFETCH(QString, minform);
        QFETCH(QString, options);
        QFETCH(QString, wantMinform);
        QFETCH(QString, wantOptions);
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        fl::JsonValue value;
        // The store is filled before the window exists, so the page meets these values on its
        // first showing. An empty text skips the call and leaves the key unset.
        if (!minform.isEmpty() && fl::parseJson(minform.toStdString(), value))
            store.set("minform", value);
        if (!options.isEmpty() && fl::parseJson(options.toStdString(), value))
            store.set("minform_opt", value);
        app::MainWindow window;
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        // The page writes back what it made of the input, so the stored text shows both the
        // repairs and the defaults of a first visit.
        QCOMPARE(QString::fromStdString(storedText("minform")), wantMinform);
        QCOMPARE(QString::fromStdString(storedText("minform_opt")), wantOptions);
        // Goes from boxes to choice and not the other way, since a chosen id such as "" has no
        // box.
        for (const auto& [id, box] : page->boxes())
            QCOMPARE(box->isChecked(), page->chosen.count(id) > 0);
        if (wantMinform == "[]" || wantMinform == R"(["","ohm"])")
            QVERIFY(page->chosen.size() <= 2);
        const std::string html = sheetOf(page);
        // In these rows a choice without "ohm" is an empty one, for which the sheet is just the
        // hint. Otherwise the forms must appear exactly when the option is on.
        if (page->chosen.count("ohm") == 0)
            QCOMPARE(html, std::string("<p class=\"hint\">Vælg mindst én formel.</p>"));
        else
            QCOMPARE(html.find("mfforms") != std::string::npos, page->showForms);
    }

    // unchecked → all chosen (partly checked) → checked with the same choice → none chosen.
    void categoryBoxesCycle() {
        // A stored empty list starts the test with nothing chosen; an unset key would bring in the
        // nine defaults.
        fl::KeyValueStore::instance().set("minform", fl::JsonValue::makeArray());
        app::MainWindow window;
        window.resize(1100, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        const app::MinformPage::Category* category = nullptr;
        // At least three members are needed below: members 2 and 0 are ticked one by one, and the
        // category must still be incomplete after the second.
        for (const auto& c : page->categoryList())
            if (c.members.size() >= 3) {
                category = &c;
                break;
            }
        QVERIFY(category);
        QCheckBox* box = category->box;
        // Counts redraws of the sheet, so that a category click which redraws once per member is
        // caught.
        QSignalSpy draws(page->resultArea()->view(), &app::SheetView::contentChanged);

        clickBox(box);
        // All members are chosen here, yet the box shows the partial state: it is the first stop
        // of the cycle and does not mean that a member is missing.
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page->chosen, std::set<std::string>(category->ids.begin(), category->ids.end()));
        for (QCheckBox* member : category->members)
            QVERIFY(member->isChecked());
        QCOMPARE(draws.count(), 1); // one draw for the whole category
        clickBox(box);
        QCOMPARE(box->checkState(), Qt::Checked);
        QCOMPARE(page->chosen.size(), category->ids.size());
        clickBox(box);
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QVERIFY(page->chosen.empty());
        QCOMPARE(storedText("minform"), std::string("[]"));

        // Ticking the members one by one: partly, partly, then checked.
        clickBox(category->members[2]);
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        clickBox(category->members[0]);
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        // Member 0 is already ticked, so the loop starts at 1. The check skips member 2, which a
        // second click would untick.
        for (std::size_t i = 1; i < category->members.size(); ++i)
            if (!category->members[i]->isChecked())
                clickBox(category->members[i]);
        // Completing a category member by member ends in the checked state, whereas one click on
        // the empty category box gave the partial one.
        QCOMPARE(box->checkState(), Qt::Checked);
        QVERIFY(sheetOf(page).find(" formler</div>") != std::string::npos);
    }

    void selectAllAndNoneUnderAPolicy() {
        // Locked before the window is made, so the page is built under the policy from the start.
        fl::settings().lockedFeatures = {"ac_trefase"};
        app::MainWindow window;
        window.resize(1100, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        // The chosen three-phase defaults are closed: kept, but neither shown nor counted.
        QVERIFY(page->chosen.count("tfP"));
        QVERIFY(page->boxes().count("tfP") == 0);
        // Nine defaults less the three closed ones, tfID, tfP and tfUY, leave 6.
        QVERIFY(sheetOf(page).find("· 6 formler</div>") != std::string::npos);

        QSignalSpy draws(page->resultArea()->view(), &app::SheetView::contentChanged);
        QTest::mouseClick(buttonNamed(page, "Vælg alle"), Qt::LeftButton);
        // Ticking every box must redraw the sheet once, not once per formula.
        QCOMPARE(draws.count(), 1);
        std::size_t open = 0;
        // Each unlocked entry adds 1, as a bool counts as 0 or 1. The sum is the number of boxes
        // and formulas expected below.
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            open += fl::formulaUnlocked(entry);
        for (const auto& [id, box] : page->boxes())
            QVERIFY(box->isChecked());
        QCOMPARE(page->boxes().size(), open);
        QCOMPARE(page->chosen.size(), open + 3); // the three closed defaults stay chosen
        QVERIFY(sheetOf(page).find("· " + std::to_string(open) + " formler</div>") !=
                std::string::npos);
        for (const auto& category : page->categoryList())
            QCOMPARE(category.box->checkState(), Qt::Checked);

        QTest::mouseClick(buttonNamed(page, "Fravælg alle"), Qt::LeftButton);
        QCOMPARE(draws.count(), 2);
        // Clearing reaches the closed formulas too: the three that "Vælg alle" left in the choice
        // are gone from the store, although they have no boxes to untick.
        QCOMPARE(storedText("minform"), std::string("[]"));
        QCOMPARE(sheetOf(page), std::string("<p class=\"hint\">Vælg mindst én formel.</p>"));
        for (const auto& category : page->categoryList())
            QCOMPARE(category.box->checkState(), Qt::Unchecked);
    }

    // Every formula's whole name at the largest text size, inside the chooser.
    void theChooserShowsWholeNames() {
        app::MainWindow window;
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The size is set before the page is opened, so the chooser is first laid out with the
        // large text.
        window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(2);
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        // Lets pending layout work run, since the positions and heights read below are final only
        // after it.
        QTest::qWait(50);
        auto* frame = page->findChild<QScrollArea*>(QStringLiteral("minformChooser"));
        // Saves a picture of the chooser when the environment variable names a directory; the
        // checks run the same without it.
        if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR"); !dir.isEmpty())
            frame->grab().save(dir + QStringLiteral("/minform-chooser-130.png"));
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            const auto it = page->boxes().find(entry.id);
            QVERIFY(it != page->boxes().end());
            const QWidget* shown = nameOf(it->second);
            QVERIFY2(shown && nameText(shown) == plainTitle(entry),
                     qPrintable(nameText(shown) + QStringLiteral(" for ") + plainTitle(entry)));
            // Maps the name's right edge into the viewport. An edge beyond the viewport's width
            // would mean a name cut off or reached only by scrolling sideways.
            const int right = shown->mapTo(frame->viewport(), QPoint(shown->width(), 0)).x();
            QVERIFY2(right <= frame->viewport()->width(), qPrintable(plainTitle(entry)));
            if (const auto* label = qobject_cast<const QLabel*>(shown)) {
                // A wrapped label needs more height the narrower it is; less than heightForWidth
                // at its present width would cut off its last line.
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(plainTitle(entry)));
                // "U<sub>N</sub>·I<sub>N</sub>", not the flat "UN·IN".
                if (fl::subscripts(entry.title).find("<sub>") != std::string::npos)
                    QVERIFY2(app::labelSource(label).contains(QStringLiteral("<sub>")),
                             qPrintable(plainTitle(entry)));
            } else
                QVERIFY(shown->width() >= shown->sizeHint().width());
        }
    }

    // A formula outside the formula book reads "(standardformel)", never with a stray dash.
    void standardFormulasHaveNoStrayDash() {
        std::set<std::string> chosen;
        int standard = 0;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            chosen.insert(entry.id);
            standard += entry.bookPage == fl::standardFormulaPage;
        }
        const std::string sheet = app::MinformPage::renderSheet(chosen, true, true);
        // Guards against an empty proof: with few or no such formulas in the catalogue, the count
        // at the end would say little.
        QVERIFY(standard > 20);
        QVERIFY(sheet.find("(– ") == std::string::npos);
        std::size_t found = 0;
        // Moving one character past each hit keeps the next search from finding the same one
        // again.
        for (std::size_t at = 0; (at = sheet.find("(standardformel)", at)) != std::string::npos;
             ++at)
            ++found;
        QCOMPARE(found, std::size_t(standard));
    }

    // Printed, a formula's title, equation, forms and letters stay on one page: the page that
    // holds a title also holds the last letter explained under it.
    void theSheetPrintsEachFormulaOnOnePage() {
        // The PDF's text is read with an outside program, so the test is skipped, not failed,
        // where it is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) not installed");
        // The three-phase formulas: several pages, and tall blocks with many forms.
        std::set<std::string> chosen;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            if (entry.group == fl::groupTrefaset)
                chosen.insert(entry.id);
        app::SheetView view(nullptr);
        // The provider holds chosen by reference and may be called whenever the view draws. chosen
        // is declared before the view and so outlives it.
        view.setProvider([&chosen] { return app::MinformPage::renderSheet(chosen, true, true); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("formler.pdf"));
        QVERIFY(app::exportPdf(&view, path, QStringLiteral("Min formelsamling")));
        const QStringList pages = pdfPages(path);
        // One piece is the empty one after the last form feed, so more than 3 means at least three
        // printed pages. On a single page the test could not fail.
        QVERIFY(pages.size() > 3);
        int at = 0;
        qsizetype from = 0;
        // The page where the text next stands, from where the last one was found on.
        const auto pageOf = [&](const QString& text) {
            // Searches forward from the last hit. A page without the text is left for good and the
            // next one is read from its start, so texts must be asked for in printed order. Once a
            // text is not found, at stands past the last page and later calls give -1 as well.
            for (; at < pages.size(); ++at, from = 0)
                if (const qsizetype hit = pages[at].indexOf(text, from); hit >= 0) {
                    // Continues after the hit, so a letter explained under several formulas is not
                    // matched twice at the same place.
                    from = hit + text.size();
                    return at;
                }
            return -1;
        };
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            if (!chosen.count(entry.id))
                continue;
            // back() below is undefined for an empty list, so a formula without letters must stop
            // the test here.
            QVERIFY(!entry.vars.empty());
            const fl::FormulaVar& lastVar = entry.vars.back();
            // Builds the line as the legend prints it, with the name in lower case and the unit in
            // brackets if there is one: "Strøm" with the unit "A" would be sought as "strøm [A]".
            const QString last =
                QString::fromStdString(fl::lower(lastVar.name) +
                                       (lastVar.unit.empty() ? "" : " [" + lastVar.unit + "]"))
                    .normalized(QString::NormalizationForm_KC);
            const QString title = plainTitle(entry).normalized(QString::NormalizationForm_KC);
            // The title must be looked up before the letter, since each call moves the shared
            // position on. If the title is on page 2 and the letter is first found on page 3, the
            // block was split and the check fails.
            const int titlePage = pageOf(title);
            const int lastPage = pageOf(last);
            // Pages count from 0 inside and from 1 in the message, so a text that was not found is
            // reported as page 0.
            QVERIFY2(titlePage >= 0 && titlePage == lastPage,
                     qPrintable(QStringLiteral("%1 on page %2, its \"%3\" on page %4")
                                    .arg(title)
                                    .arg(titlePage + 1)
                                    .arg(last)
                                    .arg(lastPage + 1)));
        }
    }

    void aClosedFormulaLeavesTheSheetNotTheStore() {
        app::MainWindow window;
        window.navigate(QStringLiteral("minform"));
        QVERIFY(sheetOf(minformOf(window)).find("· 9 formler</div>") != std::string::npos);
        // The lock arrives while the page is already open, unlike in the test under a policy
        // above, so applyPolicy has to bring the open window into line.
        fl::settings().lockedFeatures = {"ac_trefase"};
        window.applyPolicy();
        window.navigate(QStringLiteral("minform"));
        // The page is looked up afresh on each try, with a check for null, so the test holds no
        // pointer from before the policy changed.
        QTRY_VERIFY(minformOf(window) &&
                    sheetOf(minformOf(window)).find("· 6 formler</div>") != std::string::npos);
        // All nine ids remain stored, the three locked ones included, so unlocking the feature can
        // bring them back without a new choice.
        QCOMPARE(storedText("minform"),
                 std::string(R"(["Pac","XC","XL","ZRLC","ohm","power","tfID","tfP","tfUY"])"));
    }
};

QTEST_MAIN(TestMinformPage)
#include "tst_minform_page.moc"
