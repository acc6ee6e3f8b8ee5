/*
 * Lays out one formula's input fields, sheets and results, and works out the quantity whose field
 * is left empty. solve() reads the fields, turns away unusable input with a message, and otherwise
 * gives the result area a producer that writes the worked solution. That producer reports back
 * through a shared Outcome, which decides whether the answer also goes to the field and the
 * results list. The result area's stepsChanged signal leads to followSteps(), which compares
 * isolating with the steps on show and changes heldForm. The sheets are set through providers, so
 * a change of settings or theme can build them anew.
 */
#include "pages/formula_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "catalogue/quantity_ranges.h"
#include "catalogue/worked_solution.h"

#include "catalogue/isolate.h"
#include "core/expr.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "core/typeset.h"
#include "pages/result_area.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/busy_button.h"
#include "widgets/card.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/sheet_box.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// Callers check for an empty list first, since their sentences need at least one symbol to make
// sense.
std::string symbolList(const std::vector<std::string>& symbols) {
    std::vector<std::string> spans;
    for (const std::string& symbol : symbols)
        spans.push_back(fl::varSpan(symbol));
    return fl::join(spans, ", ");
}

// A quantity of the formula may lack a solved form. solve() asks here before it starts, so such a
// target gets a message instead of a failed solution.
bool hasSolvedForm(const fl::FormulaEntry& entry, const std::string& symbol) {
    return std::any_of(entry.solved.begin(), entry.solved.end(),
                       [&](const auto& form) { return form.first == symbol; });
}

// " › Jævnstrøm › Ohms lov" for the topic path the finder page last showed.
std::string topicTrail(const std::string& path) {
    // The path is looked up level by level: "a/b" asks for the group "a" and then for "a/b". A
    // level without a group adds nothing to the trail, but stays in the prefix for the levels
    // below it.
    std::string trail;
    std::string prefix;
    for (const std::string& part : fl::split(path, '/')) {
        prefix += prefix.empty() ? part : "/" + part;
        if (const fl::FormulaGroup* group = fl::findFormulaGroup(prefix))
            trail += " \u203a " + group->title;
    }
    return trail;
}

// What one solve found; shared with the producer, which runs again on every refresh.
struct Outcome {
    // Not-a-number until a run succeeds, so an outcome that was never filled in fails the isfinite
    // test in solve(). A failed run leaves the value as it was, which is why the flag has to be
    // read along with it.
    double value = std::numeric_limits<double>::quiet_NaN();
    bool failed = false;
};

} // namespace

// The entry is kept as a bare pointer, here and in the sheet providers, so it must outlive the
// page and its views.
FormulaPage::FormulaPage(const fl::FormulaEntry* formulaEntry, PageHost* mainWindow)
    : Page(nullptr), entry(formulaEntry), window(mainWindow) {
    card = addCard();

    auto* backRow = new QHBoxLayout;
    backRow->setContentsMargins(0, 0, 0, 0);
    backButton = makeButton(QString(), card);
    backButton->setObjectName(QStringLiteral("back"));
    // Hidden until onShown() knows which page the user came from.
    backButton->hide();
    backRow->addWidget(backButton);
    backRow->addStretch(1);
    card->vbox->addLayout(backRow);
    // backTarget is read at the click, not now, so the button follows what onShown() last stored.
    connect(backButton, &QPushButton::clicked, this, [this] { window->navigateBack(backTarget); });

    card->addCrumb(toQ(entry->group + " · " + fl::pageRef(entry->bookPage, "Formelsamling")));
    card->addHeading(toQ(fl::subscripts(entry->title)));

    formulaView = new SheetView(card);
    formulaView->setObjectName(QStringLiteral("formula"));
    // The formula's picture holds nothing to act on: no Tab stop.
    formulaView->setFocusPolicy(Qt::ClickFocus);
    card->vbox->addWidget(formulaView);

    // Without a note noteLabel stays null, and onThemeChanged() tests for that before styling it.
    if (!entry->note.empty()) {
        noteLabel = card->addLabel(toQ(entry->note), nullptr);
        noteLabel->setObjectName(QStringLiteral("note"));
        styleNote();
    }

    card->addHint(QStringLiteral(
        "Udfyld det, du kender, og lad den værdi, du vil finde, stå <b>tom</b>. Tryk derefter "
        "<b>Enter</b>. Du kan skrive 0,5 · 9m · 50µ · 25e-6 · 230*√2."));

    for (const fl::FormulaVar& var : entry->vars) {
        const auto start = entry->defaults.find(var.symbol);
        // A quantity with a default starts filled in, the others start empty.
        ValueField* field =
            card->addField(toQ(var.symbol), fl::subscripts(var.name), var.unit,
                           start == entry->defaults.end() ? QString() : toQ(start->second));
        connect(field, &ValueField::enterPressed, this, &FormulaPage::solve);
    }

    QHBoxLayout* buttons = card->addButtonRow();
    QPushButton* solveButton = card->addButton(buttons, QStringLiteral("Løs"), "primary");
    solveButton->setObjectName(QStringLiteral("solve"));
    // The button runs solve() through runBusy, while Enter in a field calls it directly. Both take
    // the same path from there.
    connect(solveButton, &QPushButton::clicked, this,
            [this, solveButton] { runBusy(solveButton, [this] { solve(); }); });
    QPushButton* clearButton = card->addButton(buttons, QStringLiteral("Ryd"), nullptr);
    clearButton->setObjectName(QStringLiteral("clear"));
    connect(clearButton, &QPushButton::clicked, this, [this] {
        card->resetFields(true);
        // Forgotten before the result area is cleared, so a stepsChanged that follows finds no
        // quantity whose form should be held back.
        isolating.clear();
        resultArea->clear();
    });

    // Both inserts go just before the column's last item, so the result area comes above the forms
    // view. Its stretch of 1 against 0 gives it the spare height.
    resultArea = new ResultArea(window, plainTitle(fl::subscripts(entry->title)), inner);
    column->insertWidget(column->count() - 1, resultArea, 1);

    formsView = new SheetView(inner);
    formsView->setObjectName(QStringLiteral("forms"));
    column->insertWidget(column->count() - 1, formsView, 0);
    connect(resultArea->sheetBox(), &SheetBox::stepsChanged, this, &FormulaPage::followSteps);

    // Comes last because it sets providers on both sheet views, which must exist by then.
    renderStatic();
}

std::string FormulaPage::formulaSheet(const fl::FormulaEntry& entry) {
    // The first solved form serves as the main equation, so the entry must have at least one;
    // front() on an empty list is undefined.
    const auto& [symbol, text] = entry.solved.front();
    std::string html = "<div class=\"eq\">" + fl::varSpan(symbol) + " = " +
                       fl::mathImg(fl::parse(text)) + "</div>";
    if (!entry.aux.empty()) {
        std::vector<std::string> parts;
        for (const fl::FormulaAux& aux : entry.aux)
            parts.push_back(fl::varSpan(aux.symbol) + " = " + fl::mathImg(fl::parse(aux.expr)) +
                            " (" + aux.name + ")");
        html += "<p class=\"crumb\">hvor " + fl::join(parts, ", ") + "</p>";
    }
    return html;
}

std::string FormulaPage::formsSheet(const fl::FormulaEntry& entry) {
    return formsSheetHolding(entry, "");
}

// The held quantity keeps its row, with a pointer to the step in place of the picture, so the list
// doesn't lose a line. An empty string matches no symbol, which is how formsSheet() gets them all.
std::string FormulaPage::formsSheetHolding(const fl::FormulaEntry& entry, const std::string& held) {
    std::string html = "<p class=\"crumb\">Formlen omskrevet til hver størrelse</p>";
    for (const auto& [symbol, image] : fl::formulaVariantsHtml(entry))
        // One class of its own: with a style attribute or a second class, Qt sets the spans
        // and images of the row at the size of "eq" and only the bare text smaller.
        html += "<div class=\"eqform\">" + fl::varSpan(symbol) + " = " +
                (symbol == held ? "<span class=\"crumb\">vises med trinnet „Isolér " +
                                      fl::varSpan(symbol) + "“</span>"
                                : image) +
                "</div>";
    // Only the counts are compared: a formula with three quantities and two solved forms gets this
    // remark, one with three of each does not.
    if (entry.solved.size() < entry.vars.size())
        html += "<p class=\"crumb\">De øvrige størrelser kan ikke isoleres enkelt her – brug "
                "et af værktøjerne til dem.</p>";
    return html;
}

void FormulaPage::renderStatic() {
    const fl::FormulaEntry* formula = entry;
    formulaView->setProvider([formula] { return formulaSheet(*formula); });
    // The held form is copied into the provider, so a redraw after a settings change still holds
    // it back. A later change of heldForm needs a new provider, which followSteps() sets.
    formsView->setProvider(
        [formula, held = heldForm] { return formsSheetHolding(*formula, held); });
}

// Works out afresh which form to hold back. The result stays empty, and all forms show, without a
// solution, outside step mode, or when no step isolates a quantity.
void FormulaPage::followSteps() {
    std::string held;
    const SheetView* view = resultArea->view();
    if (!isolating.empty() && view->stepMode() && !view->html().empty()) {
        const auto steps = splitSteps(view->html());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto& [start, end] = steps[i];
            // The step is recognised by its text in the finished HTML, so this search string must
            // match the wording the worked solution uses. Otherwise nothing is held back and the
            // forms view gives the answer away early.
            if (std::string_view(view->html()).substr(start, end - start).find("</span> Isolér ") ==
                std::string_view::npos)
                continue;
            // The index counts from 0 and shownSteps() is a number of steps: with 2 shown, steps 0
            // and 1 are visible and an isolating step at index 2 is still hidden. Only the first
            // such step counts.
            if (int(i) >= view->shownSteps())
                held = isolating;
            break;
        }
    }
    // Most step changes leave the held form alone; returning here spares the forms view a new
    // provider.
    if (held == heldForm)
        return;
    heldForm = held;
    const fl::FormulaEntry* formula = entry;
    formsView->setProvider([formula, held] { return formsSheetHolding(*formula, held); });
}

// Takes HTML, so plain text such as an exception's must be escaped by the caller. A message
// replaces the solution, hence no quantity is being isolated any more.
void FormulaPage::showMessage(const std::string& html) {
    isolating.clear();
    resultArea->setHtml(fl::msgBox(html, true));
    revealLater(resultArea);
}

void FormulaPage::solve() {
    try {
        // Placeholders carry earlier answers. They go first, so none stands beside new input if
        // this attempt ends in a message.
        for (ValueField* field : card->fields())
            field->setPlaceholder(QString());
        const fl::KnownValues known = fl::knownValues(card->texts());

        if (!known.bad.empty()) {
            for (const std::string& symbol : known.bad)
                if (ValueField* field = card->field(toQ(symbol)))
                    field->setError(true);
            // The same words as the fields' own lines: a number too large is no typing error.
            const std::vector<std::string> unreadable = fl::unreadableKeys(known);
            // Unreadable and too large values can occur together; both sentences then stand in one
            // message with a space between them.
            std::string text = unreadable.empty() ? ""
                                                  : "Jeg kan ikke læse værdien for " +
                                                        symbolList(unreadable) + ".";
            if (!known.tooLarge.empty())
                text += (text.empty() ? "" : " ") + fl::tooLargeText(known.tooLarge);
            showMessage(text);
            return;
        }
        // Exactly one field must be empty, as it names the target. With none empty there is
        // nothing to find; with two or more the message lists them.
        if (known.empty.size() != 1) {
            showMessage(known.empty.empty()
                            ? "Lad det felt, du vil finde, stå <b>tomt</b>."
                            : "Udfyld alle værdier undtagen den, du vil finde. Tomme felter nu: " +
                                  symbolList(known.empty) + ".");
            return;
        }

        const std::string target = known.empty.front();
        if (!hasSolvedForm(*entry, target)) {
            showMessage(fl::varSpan(target) + " kan ikke isoleres direkte i denne formel. " +
                        (entry->note.empty() ? "Prøv et af værktøjerne." : "Se noten ovenfor."));
            return;
        }

        // The sheet refuses such a value too; here its field is marked as well.
        if (const auto fault = fl::givenOutOfRange(*entry, known.values)) {
            if (ValueField* field = card->field(toQ(fault->symbol)))
                field->setError(true);
            showMessage(fault->html);
            return;
        }

        // Shared because the producer outlives this call: the result area keeps it and writes to
        // the outcome at later refreshes.
        auto outcome = std::make_shared<Outcome>();
        // Set before the provider, so that a stepsChanged raised while the new solution is put up
        // already finds its target.
        isolating = target;
        // Values and texts are captured as copies. Editing a field afterwards doesn't alter the
        // solution on show, even when it is built again.
        resultArea->setProvider([formula = entry, values = known.values, texts = known.texts,
                                 target, outcome] {
            try {
                fl::WorkedSolution solution = fl::explainFormula(*formula, values, texts, target);
                outcome->value = solution.value;
                outcome->failed = false;
                return solution.html;
            } catch (const fl::TooLargeError&) {
                outcome->failed = true;
                // Caught inside the producer because later refreshes run outside the try block of
                // solve(). The failure becomes the sheet's content.
                return fl::msgBox(fl::tooLargeAnswerText, true);
            } catch (...) {
                outcome->failed = true;
                return fl::msgBox(fl::noRealAnswerText, true);
            }
        });
        // Relies on setProvider having run the producer once already. A failed or infinite answer
        // leaves its message in the sheet but reaches neither the field nor the results list.
        if (!outcome->failed && std::isfinite(outcome->value)) {
            const fl::FormulaVar* var = fl::findFormulaVar(*entry, target);
            // Waits until the answer may be seen, so the placeholder doesn't reveal it while steps
            // are hidden. The field gets formatted text, the results list the number itself.
            resultArea->whenAnswersShown(
                [this, target, value = outcome->value, unit = var ? var->unit : std::string()] {
                    if (ValueField* field = card->field(toQ(target)))
                        field->setPlaceholder(toQ("= " + fl::fmtNum(value, 5)));
                    window->addResult(target, value, unit);
                });
        }
        scrollToLater(resultArea);
    } catch (const std::exception& e) {
        showMessage(fl::htmlEscape(e.what()));
    } catch (...) {
        showMessage(fl::noRealAnswerText);
    }
}

void FormulaPage::onShown() {
    const QString origin = window->previousPageId();
    // Only these two pages get a way back; from elsewhere the button is hidden, also if an earlier
    // visit had shown it.
    if (origin != QLatin1String("udregnere") && origin != QLatin1String("finder")) {
        backButton->hide();
    } else {
        backTarget = origin;
        const std::string start =
            origin == QLatin1String("udregnere") ? "Udregnere" : "Formelfinder";
        // Each origin has its own stored path: "finder" reads "finder_path". A missing one counts
        // as empty.
        const std::string trail = topicTrail(storedString(toStd(origin) + "_path", ""));
        backButton->setText(toQ("← " + start + trail));
        backButton->show();
    }
    card->focusFirstEmpty();
}

void FormulaPage::onSettingsChanged() {
    renderStatic();
    resultArea->view()->refresh();
}

void FormulaPage::onThemeChanged() {
    onSettingsChanged();
    if (noteLabel)
        styleNote();
}

// The palette's colour is written into the style sheet as text, so it must be set again whenever
// the theme changes.
void FormulaPage::styleNote() {
    noteLabel->setStyleSheet(
        toQ("background:" + fl::palette().soft + ";border-radius:8px;padding:6px 10px;"));
}

} // namespace app
