/*
 * Runs the flashcard page, where the student picks a deck and a direction, turns each card and
 * grades it from 0 to 2. The handlers change the deck, the direction or the run held in pass and
 * then call draw(), which counts the boxes again and builds the face and the buttons afresh from
 * that state. The page has three states: no run, a card showing, and a finished run. Clicks on the
 * card and the keys arrive through eventFilter(), which ends in the same turn() and grade() as the
 * buttons. Deck and direction are kept in the store under "fc_opt", while card progress is shared
 * through fl::cardProgress().
 */
#include "learn/formelkort_page.h"

#include <algorithm>
#include <array>
#include <exception>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_names.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/palette.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/progress/card_face.h"
#include "learn/topics.h"
#include "reference/inst_tables.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/choice_box.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// Ids of the installation decks in the order they are listed; fillDecks() puts "inst:" before each
// to form the deck key.
const char* const kInstDecks[] = {"farve", "ip", "sym", "plan", "sikring", "maal", "test"};
// Indexed by box number in boxes(), so there must be as many labels as counts there; place 0 also
// takes cards with no progress yet.
const char* const kBoxLabels[] = {"Nye", "Kasse 1", "Kasse 2", "Kasse 3", "Kasse 4", "Kasse 5"};

// A member of "fc_opt" when it is a string, else def; the whole value may be anything.
std::string option(const char* name, const std::string& def) {
    // Held in a named local because value may refer into it.
    const fl::JsonValue stored = fl::KeyValueStore::instance().get("fc_opt", fl::JsonValue());
    const fl::JsonValue& value = stored.member(name);
    return value.kind == fl::JsonValue::String ? value.stringValue : def;
}

// The text of an entry is for the eye only. Its data is the deck key, which is what gets stored
// and handed to fl::deckCards(), so the keys must stay stable even if the wording changes.
void fillDecks(QComboBox* box) {
    box->addItem(QStringLiteral("Alle formler"), QStringLiteral("alle"));
    // Each group is followed by its own categories, indented under it.
    const std::vector<std::string> keys = fl::topicKeys();
    for (const char* group : {fl::groupElLaere, fl::groupTrefaset, fl::groupMatematik}) {
        // Skips the group's categories along with its heading.
        if (group == fl::groupTrefaset && !fl::topicSetAvailable("tf"))
            continue;
        box->addItem(toQ(group), toQ(group));
        // The closing bar stops a group from picking up the categories of another group whose name
        // merely begins the same way. It is also cut off with the prefix, so "sub:G|X" is listed
        // as "X" under G but keeps the full key as its data.
        const std::string prefix = std::string("sub:") + group + "|";
        // Only formula decks are listed, so the category name alone says it all.
        for (const std::string& key : keys)
            if (fl::startsWith(key, prefix))
                box->addItem(QStringLiteral("   ") + toQ(key.substr(prefix.size())), toQ(key));
    }
    if (fl::pageUnlocked("ordliste"))
        box->addItem(QStringLiteral("Ordlisten"), QStringLiteral("gl"));
    if (fl::pageUnlocked("install")) {
        box->addItem(QStringLiteral("Alt om installation"), QStringLiteral("inst"));
        for (const char* id : kInstDecks) {
            // An id without a title is listed under the id itself, so the deck can still be
            // chosen.
            auto it = fl::instCardDeckTitles.find(id);
            const std::string title = it == fl::instCardDeckTitles.end() ? id : it->second;
            box->addItem(QStringLiteral("   ") + toQ(title),
                         QStringLiteral("inst:") + QString::fromLatin1(id));
        }
    }
}

// A value that is not in the list, such as a stored deck whose page is locked now, leaves the
// selection as it was.
void selectValue(QComboBox* box, const std::string& value) {
    const int index = box->findData(toQ(value));
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Widgets that take typed text; the card keys must never be taken from them.
bool editsText(const QWidget* w) {
    // The focus widget is null when nothing has the focus, and then no typing is disturbed.
    if (!w)
        return false;
    // A combo box counts even when it can't be edited, since it uses Space and typed characters to
    // open its list and find entries.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    // A read-only text view takes no typing, so the card keys keep working while it has the focus.
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return !edit->isReadOnly();
    return false;
}

// The card's buttons on one line where they fit, centred; in a narrow window (large text on
// a laptop) they wrap instead of widening the page.
class ButtonFlow : public QWidget {
public:
    using QWidget::QWidget;
    // Worked out from the layout's present items, so it follows the buttons that draw() swaps in.
    // Without a layout the loop does not run and the size stays invalid, which Qt reads as no
    // preference.
    QSize sizeHint() const override {
        QSize one;
        for (int i = 0; layout() && i < layout()->count(); ++i) {
            const QSize s = layout()->itemAt(i)->sizeHint();
            one = QSize(one.width() + s.width() + (i ? kSpacing : 0),
                        std::max(one.height(), s.height()));
        }
        return one;
    }
    // Also given to the FlowLayout inside this widget; the hint and the layout have to reckon with
    // the same gap.
    static constexpr int kSpacing = 8;
};

} // namespace

Page* FormelkortPage::create(PageHost* window) {
    return new FormelkortPage(window);
}

FormelkortPage::FormelkortPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    // Read before the lists are built, so that they can be set to the stored choice further down.
    deck = option("deck", "alle");
    mode = option("mode", "nf");

    Card* intro = addCard();
    intro->addCrumb(QStringLiteral("Øv dig"));
    intro->addHeading(QStringLiteral("Formelkort"));
    intro->addHint(QStringLiteral(
        "Lær formlerne udenad. Se på kortet, sig eller skriv svaret, og vend kortet (mellemrum). "
        "Svar ærligt: kort du ikke kan, kommer igen om lidt – kort du kan, kommer igen næste "
        "dag og derefter efter 3, 7 og 16 dage. Tasterne 1, 2 og 3 virker også."));
    // A flow, so the lists wrap under each other in a narrow window or with large text.
    auto* bar = new QWidget(intro);
    auto* row = new FlowLayout(bar, 8, 6);
    row->setContentsMargins(0, 0, 0, 0);
    intro->vbox->addWidget(bar);
    // Each list goes with its label: the flow may break the row between the pairs, never
    // between a label and its list.
    const auto labelled = [bar, row](const QString& text, QComboBox* box) {
        auto* pair = new QWidget(bar);
        auto* line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* label = new QLabel(text, pair);
        label->setBuddy(box);
        line->addWidget(label, 0, Qt::AlignVCenter);
        box->setParent(pair);
        line->addWidget(box, 0, Qt::AlignVCenter);
        row->addWidget(pair);
    };
    deckBox = new ChoiceBox(bar);
    fillDecks(deckBox);
    // The width follows the minimum length set below and not the longest entry, so a long category
    // name does not widen the row.
    deckBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    deckBox->setMinimumContentsLength(16);
    labelled(QStringLiteral("Kort"), deckBox);
    dirBox = new ChoiceBox(bar);
    dirBox->addItem(QStringLiteral("Navn → formel"), QStringLiteral("nf"));
    dirBox->addItem(QStringLiteral("Formel → navn"), QStringLiteral("fn"));
    labelled(QStringLiteral("Retning"), dirBox);
    QPushButton* resetButton = makeButton(QStringLiteral("Nulstil kortene"), bar);
    row->addWidget(resetButton);
    // Set before the signals are connected, so restoring the choice neither saves it again nor
    // draws a page that is only half built.
    selectValue(deckBox, deck);
    selectValue(dirBox, mode);

    boxView = new SheetView(intro);
    boxView->setObjectName(QStringLiteral("boxes"));
    boxView->setMaximumHeight(110);
    boxView->setTabStopOnlyToAct(true);
    intro->vbox->addWidget(boxView);

    faceCard = new Card(inner);
    // Goes in before the column's last item, which stays at the end.
    column->insertWidget(column->count() - 1, faceCard);
    faceView = new SheetView(faceCard);
    faceView->setObjectName(QStringLiteral("face"));
    faceView->setMinimumHeight(220);
    faceView->setTabStopOnlyToAct(true);
    faceCard->vbox->addWidget(faceView);
    buttonBar = new QWidget(faceCard);
    auto* centred = new QHBoxLayout(buttonBar);
    centred->setContentsMargins(0, 6, 0, 0);
    auto* flow = new ButtonFlow(buttonBar);
    buttonRow = new FlowLayout(flow, ButtonFlow::kSpacing, ButtonFlow::kSpacing);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(flow);
    centred->addStretch(1);
    faceCard->vbox->addWidget(buttonBar);

    // Another deck ends the run, since its cards belong to the old one.
    connect(deckBox, &QComboBox::currentIndexChanged, this, [this] {
        deck = deckBox->currentData().toString().toStdString();
        saveOptions();
        pass.started = false;
        draw();
    });
    // The run goes on when the direction changes: the same card is drawn the other way round, with
    // its place and side kept.
    connect(dirBox, &QComboBox::currentIndexChanged, this, [this] {
        mode = dirBox->currentData().toString().toStdString();
        saveOptions();
        draw();
    });
    connect(resetButton, &QPushButton::clicked, this, [this] { resetDeck(); });
    connect(faceView, &SheetView::action, this, [this](const QString& href) { handleLink(href); });

    // Clicks are watched on the viewport, where the card is drawn. Keys are watched on the whole
    // application, because a key press goes to whichever widget has the focus.
    faceView->viewport()->installEventFilter(this);
    qApp->installEventFilter(this);
}

// Before a run starts both this and passFinished() are false. A started run with no cards is
// finished at once, as position 0 is already at the end.
bool FormelkortPage::cardShowing() const {
    return pass.started && pass.pos < pass.cards.size();
}

bool FormelkortPage::passFinished() const {
    return pass.started && pass.pos >= pass.cards.size();
}

// Counts the deck's cards per box, shows the counts, and returns how many can be practised now. It
// also sets nextDue to the earliest time among the waiting cards, or 0 if none waits. With now at
// 1000, a card without progress and cards due at 900, 5000 and 3000 give 2 ready and nextDue 3000.
int FormelkortPage::boxes() {
    const std::vector<std::string> ids = fl::deckCards(deck);
    const double now = static_cast<double>(fl::nowMs());
    const std::map<std::string, fl::CardState>& progress = fl::cardProgress();
    std::array<int, 6> counts{};
    int ready = 0;
    nextDue = 0;
    for (const std::string& id : ids) {
        auto it = progress.find(id);
        if (it == progress.end()) {
            ++counts[0];
            ++ready;
            continue;
        }
        // Progress comes from storage, so a box number out of range is pulled into 0 to 5 before
        // it is used as an index.
        ++counts[static_cast<std::size_t>(std::clamp(it->second.box, 0, 5))];
        if (now >= it->second.due)
            ++ready;
        else if (nextDue == 0 || it->second.due < nextDue)
            nextDue = it->second.due;
    }
    const int total = static_cast<int>(ids.size());
    // Captures copies, so the text can still be built after this function has returned.
    boxView->setProvider([counts, total, ready] {
        std::string html = "<table class=\"kvgrid\" width=\"100%\"><tr>";
        for (std::size_t i = 0; i < counts.size(); ++i)
            html += "<td class=\"kv\" align=\"center\"><span class=\"val\">" +
                    std::to_string(counts[i]) + "</span><br><span class=\"k\">" + kBoxLabels[i] +
                    "</span></td>";
        html += "</tr></table><p class=\"crumb\">" + std::to_string(total) + " kort i alt · " +
                std::to_string(ready) +
                " klar nu. Kasse 1 = kan ikke endnu … kasse 5 = sidder fast.</p>";
        return html;
    });
    return ready;
}

// Builds the lower card from the current state and may be called at any time after construction.
// boxes() has to come first: the texts and buttons below depend on its return value and on the
// nextDue it sets.
void FormelkortPage::draw() {
    const int ready = boxes();
    // Often runs inside the click handler of one of these very buttons. Deleting it here would
    // destroy the sender in the middle of its own signal, so it is hidden at once and deleted when
    // control is back in the event loop. Deleting the layout item does not delete the widget.
    while (QLayoutItem* item = buttonRow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // A run is only valid for the deck it was started on.
    if (pass.started && pass.deck != deck)
        pass.started = false;

    auto addButton = [this](QPushButton* b, auto slot) {
        buttonRow->addWidget(b);
        // The bar is on screen already: shown now, the button is there for the next key.
        b->show();
        connect(b, &QPushButton::clicked, this, slot);
    };

    if (cardShowing()) {
        // The provider below gets copies of all it needs, so building the text later does not
        // depend on where the run has moved to by then.
        const std::string id = pass.cards[pass.pos];
        const auto& progress = fl::cardProgress();
        auto it = progress.find(id);
        const std::string boxText =
            it == progress.end() ? "nyt kort" : "kasse " + std::to_string(it->second.box);
        const std::string dir = mode;
        const bool back = pass.backShown;
        const bool hint = pass.hintShown;
        const std::size_t pos = pass.pos;
        const std::size_t count = pass.cards.size();
        faceView->setProvider([=] {
            return "<p class=\"crumb\">Kort " + std::to_string(pos + 1) + " af " +
                   std::to_string(count) + " &nbsp;·&nbsp; " + boxText + "</p>" +
                   fl::cardFace(id, dir, back, hint);
        });
        if (back) {
            QPushButton* no = makeButton(QStringLiteral("✗ Kunne ikke  [1]"), buttonBar);
            // The colours are read from the palette at each draw, which is why a change of theme
            // needs nothing but a new draw().
            const QString bad = toQ(fl::palette().bad);
            no->setStyleSheet(QStringLiteral("color:") + bad + QStringLiteral(";border-color:") +
                              bad);
            addButton(no, [this] { grade(0); });
            QPushButton* almost = makeButton(QStringLiteral("~ Næsten  [2]"), buttonBar);
            const QString warn = toQ(warnColour(fl::palette()));
            almost->setStyleSheet(QStringLiteral("color:") + warn +
                                  QStringLiteral(";border-color:") + warn);
            addButton(almost, [this] { grade(1); });
            addButton(makePrimaryButton(QStringLiteral("✓ Kunne den  [3]"), buttonBar),
                      [this] { grade(2); });
        } else {
            addButton(makePrimaryButton(QStringLiteral("Vend kortet  [mellemrum]"), buttonBar),
                      [this] { turn(); });
            addButton(makeButton(QStringLiteral("Spring over"), buttonBar), [this] { skipCard(); });
        }
        // The card has the keys: Space turns it, 1–3 grade it, and a used button that went
        // with the redraw does not hand the next Space to the window.
        passFocusTo(faceView);
        return;
    }
    if (passFinished()) {
        // Indexed by grade: 0 could not, 1 almost, 2 could.
        const int* t = pass.tally;
        faceView->setContent(SheetContent{
            "<h3 class=\"sh center\">Runden er færdig</h3><p class=\"center hint0\">✓ Kunne: <b>" +
                std::to_string(t[2]) + "</b> &nbsp;·&nbsp; ~ Næsten: <b>" + std::to_string(t[1]) +
                "</b> &nbsp;·&nbsp; ✗ Kunne ikke: <b>" + std::to_string(t[0]) + "</b></p>",
            {}});
        // With no card ready the button offers practice all the same, and start() is then given
        // true for all.
        addButton(makePrimaryButton(ready > 0 ? QStringLiteral("Næste runde")
                                              : QStringLiteral("Øv alligevel"),
                                    buttonBar),
                  [this, ready] { start(ready == 0); });
        // addButton() has just filled the row, so there is a first item. With the focus on it,
        // Space presses the button.
        passFocusTo(buttonRow->itemAt(0)->widget());
        return;
    }
    // The count matches the "klar nu" above; a run's own limit is said in words beside it.
    // Said as the student counts days: cards wait whole days of the local calendar.
    std::string text = "Alle kort i bunken er lært for nu – kom tilbage i morgen.";
    // Compares calendar dates, not hours: from Monday 23:00 to Wednesday 01:00 is 26 hours but 2
    // days, so the text says "om 2 dage". Exactly one day keeps the default text about tomorrow,
    // and a card due later on the same date gives 0.
    if (nextDue > 0) {
        const qint64 days =
            QDateTime::fromMSecsSinceEpoch(fl::nowMs())
                .date()
                .daysTo(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(nextDue)).date());
        if (days <= 0)
            text = "Alle kort i bunken er lært for nu – kom tilbage senere i dag.";
        else if (days > 1)
            text = "Alle kort i bunken er lært for nu – kom tilbage om " + std::to_string(days) +
                   " dage.";
    }
    const auto runSize = static_cast<int>(fl::cardRunSize);
    // Replaces the waiting text, which only stands when nothing is ready.
    if (ready > 0)
        text = std::to_string(ready) + " kort er klar." +
               (ready > runSize ? " En runde tager " + std::to_string(runSize) + " ad gangen."
                                : std::string());
    faceView->setContent(SheetContent{"<p class=\"center hint0\">" + text + "</p>", {}});
    addButton(ready > 0 ? makePrimaryButton(QStringLiteral("Start"), buttonBar)
                        : makeButton(QStringLiteral("Øv alligevel"), buttonBar),
              [this, ready] { start(ready == 0); });
    passFocusTo(buttonRow->itemAt(0)->widget());
}

void FormelkortPage::start(bool all) {
    pass.start(deck, all);
    draw();
}

void FormelkortPage::turn() {
    pass.backShown = true;
    draw();
}

// g must be 0, 1 or 2; the buttons and the keys 1 to 3 both keep to that.
void FormelkortPage::grade(int g) {
    pass.grade(g);
    draw();
}

// Writes a whole new object each time, so a further option under "fc_opt" must be added here too
// or it is lost at the next save.
void FormelkortPage::saveOptions() {
    fl::JsonValue value = fl::JsonValue::makeObject();
    value["deck"] = deck;
    value["mode"] = mode;
    fl::KeyValueStore::instance().set("fc_opt", value);
}

void FormelkortPage::skipCard() {
    if (!cardShowing())
        return;
    pass.skip();
    draw();
}

void FormelkortPage::resetDeck() {
    // A policy change while the question is open must not leave this handler on a freed page.
    QPointer<FormelkortPage> self(this);
    const bool yes = askYesNo(this, QStringLiteral("Nulstil"),
                              QStringLiteral("Vil du nulstille kortene i denne bunke? Så starter "
                                             "de alle som nye."));
    // self is tested before any member is touched, since the page may be gone by the time the
    // question is answered.
    if (!self || !yes)
        return;
    // A card without an entry counts as new, so resetting means erasing. This is the shared
    // progress itself, and it is saved once after all the cards are removed.
    auto& progress = fl::cardProgress();
    for (const std::string& id : fl::deckCards(deck))
        progress.erase(id);
    fl::saveCardProgress();
    // The run was put together from the old progress, so it ends here.
    pass.started = false;
    draw();
}

void FormelkortPage::handleLink(const QString& href) {
    // The rest of the link is the page to go to, so "go:install" navigates to "install". Links
    // that match neither form are ignored.
    if (href.startsWith(QStringLiteral("go:"))) {
        mainWindow->navigate(href.mid(3));
    } else if (href == QStringLiteral("fc:hint")) {
        pass.hintShown = true;
        draw();
    }
}

bool FormelkortPage::keysAreOurs(QObject* watched) const {
    // A dialog, a menu or a list that is open has the keys, and so has any field that takes
    // typed text, wherever it lies.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // Qt delivers a key to the window object before it reaches a widget, and the application
    // filter sees both. Only the delivery to a widget in the main window counts.
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || receiver->window() != mainWindow)
        return false;
    return !editsText(QApplication::focusWidget());
}

bool FormelkortPage::eventFilter(QObject* watched, QEvent* event) {
    // The base class filters its own widgets from before this page's are built.
    if (!faceView)
        return Page::eventFilter(watched, event);
    try {
        if (watched == faceView->viewport() && event->type() == QEvent::MouseButtonRelease &&
            cardShowing() && !pass.backShown) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A release on a link is left to the view, which reports it through action; turning
            // the card here would swallow the link.
            if (!faceView->anchorAt(mouse->position().toPoint()).isEmpty())
                return false;
            turn();
            return true;
        }
        // The filter sees the keys of the whole application for as long as the page exists, so the
        // page must be the one on screen and have a card up before it takes any.
        if (event->type() == QEvent::KeyPress && isVisible() && mainWindow &&
            mainWindow->currentPageId() == QStringLiteral("formelkort") && cardShowing() &&
            keysAreOurs(watched)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (!pass.backShown && (key == Qt::Key_Space || key == Qt::Key_Return)) {
                turn();
                // Returning true stops the key here, so a focused button is not pressed by the
                // same Space.
                return true;
            }
            // The digit keys have consecutive codes, so the difference is the grade: key 2 gives
            // 1, almost. They do nothing until the back is shown.
            if (pass.backShown && key >= Qt::Key_1 && key <= Qt::Key_3) {
                grade(key - Qt::Key_1);
                return true;
            }
        }
    } catch (const std::exception&) {
        // A failed card draw must not escape into Qt's event dispatch.
        return false;
    }
    return Page::eventFilter(watched, event);
}

void FormelkortPage::onShown() {
    // The stored deck may have been changed elsewhere since the last visit, and it wins over the
    // one held here. With nothing stored the present deck comes back and the run goes on.
    const std::string stored = option("deck", deck);
    if (stored != deck) {
        deck = stored;
        // Without the block, setting the list would run its change handler, which saves the
        // options and draws once more than needed.
        deckBox->blockSignals(true);
        selectValue(deckBox, deck);
        deckBox->blockSignals(false);
        pass.started = false;
    }
    draw();
}

// The run is untouched, so the same card comes back with the same side and hint.
void FormelkortPage::onSettingsChanged() {
    draw();
}

void FormelkortPage::onThemeChanged() {
    draw();
}

} // namespace app
