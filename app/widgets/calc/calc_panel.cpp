#include "widgets/calc/calc_panel.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QVBoxLayout>

#include "core/number_format.h"
#include "core/palette.h"
#include "core/text_util.h"
#include "sheet/sheet_view.h"
#include "sheet/tab_order.h"
#include "theme/theme.h"
#include "widgets/calc/key_pad.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

const char* const kFullHint =
    "Vinkler er i <b>grader</b>. Du kan skrive + − * / ^ ( ), √, sin, cos, tan, sin⁻¹ …, π, "
    "log, ln, præfikser som 9m og 50µ, og <b>ans</b> (sidste svar). Decimalkomma virker også. "
    "Division vises som en brøk lige under tasterne.";
const char* const kKeysCrumb = "Brøk-knappen laver en tæller og en nævner – <b>Tab</b> hopper "
                               "ned i nævneren. Pil op og ned henter dine tidligere udregninger.";
const char* const kAnswerCrumb = "Tryk <b>→&nbsp;svar</b> for at bruge et resultat som dit svar. ";

// Lines Up reaches back, on either size of panel.
constexpr int kRecallLines = 30;

} // namespace

template <typename F> void CalcPanel::guarded(F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        showError(e.what());
    } catch (...) {
        showError("Der skete en fejl.");
    }
}

CalcPanel::CalcPanel(bool fullPage, QWidget* parent)
    : QWidget(parent), fullPage(fullPage), maxHistory(fullPage ? 30 : 8) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    auto* card = new Card(this);
    outer->addWidget(card);

    if (fullPage) {
        card->addHeading(QStringLiteral("Lommeregner"));
        card->addHint(QString::fromUtf8(kFullHint));
    } else {
        title = card->addLabel(QString(), nullptr);
        writeTitle();
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    input = new QLineEdit(card);
    input->setObjectName(QStringLiteral("calcInput"));
    input->setPlaceholderText(QStringLiteral("fx 230/47 eller √3·400·12"));
    input->installEventFilter(this);
    auto* equals = makePrimaryButton(QStringLiteral("="), card);
    equals->setObjectName(QStringLiteral("calcEquals"));
    equals->setMaximumWidth(44);
    row->addWidget(input, 1);
    row->addWidget(equals, 0);
    card->vbox->addLayout(row);

    auto* pad = new KeyPad(card);
    keys = pad;
    keys->setObjectName(QStringLiteral("calcKeys"));
    for (std::size_t i = 0; i < calcKeys.size(); ++i) {
        const CalcKey& key = calcKeys[i];
        auto* button = new QPushButton(QString::fromUtf8(key.label), keys);
        setClass(button, "ockey");
        button->setProperty("op", key.op);
        button->setProperty("danger", key.danger);
        if (*key.tooltip)
            button->setToolTip(QString::fromUtf8(key.tooltip));
        button->setFocusPolicy(Qt::NoFocus);
        const std::string insert = key.insert;
        connect(button, &QPushButton::clicked, this,
                [this, insert] { guarded([&] { pressKey(insert); }); });
        pad->addKey(button);
    }
    if (fullPage)
        keys->setMaximumWidth(560);
    card->vbox->addWidget(keys);

    // Under the keys, one slot holds the typeset line or a message about it, at the height of a
    // line with a fraction: whatever comes and goes there while the student types, the chips
    // and the history's links below stay under the pointer. A taller line (a fraction of
    // fractions, a long one wrapped beside a task) makes it grow, so that it is shown whole, up
    // to three times that; beyond, it scrolls inside it rather than be cut off.
    auto* scroller = new QScrollArea(card);
    liveSlot = scroller;
    liveSlot->setObjectName(QStringLiteral("calcLiveSlot"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->viewport()->setAutoFillBackground(false);
    auto* slotInner = new QWidget(scroller);
    slotInner->setAutoFillBackground(false);
    auto* slotBox = new QVBoxLayout(slotInner);
    slotBox->setContentsMargins(0, 0, 0, 0);
    slotBox->setSpacing(0);
    liveView = new SheetView(slotInner);
    liveView->setObjectName(QStringLiteral("calcLive"));
    liveView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view takes the height of its line once laid out: the slot follows.
    liveView->installEventFilter(this);
    slotBox->addWidget(liveView);
    liveView->hide();
    status = new QLabel(slotInner);
    status->setObjectName(QStringLiteral("calcStatus"));
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    slotBox->addWidget(status);
    status->hide();
    slotBox->addStretch(1);
    scroller->setWidget(slotInner);
    sizeLiveSlot();
    card->vbox->addWidget(liveSlot);

    givensBox = new QWidget(card);
    givensBox->setObjectName(QStringLiteral("calcGivens"));
    (new QVBoxLayout(givensBox))->setContentsMargins(0, 0, 0, 0);
    card->vbox->addWidget(givensBox);
    givensBox->hide();

    histView = new SheetView(card);
    histView->setObjectName(QStringLiteral("calcHistory"));
    histView->setMinimumHeight(fullPage ? 160 : 90);
    histView->setMaximumHeight(fullPage ? 400 : 220);
    card->vbox->addWidget(histView);

    card->addLabel(
        QString::fromUtf8(fullPage ? kKeysCrumb : (std::string(kAnswerCrumb) + kKeysCrumb).c_str()),
        "crumb");
    // Room the panel is given beyond its own need goes below it, never between its rows.
    card->vbox->addStretch(1);

    // A message is about the line as it stood: an edited line has not been refused.
    connect(input, &QLineEdit::textChanged, this, [this] {
        // An edited line is the student's own again: Up starts from the newest.
        if (!recalling)
            recalled = -1;
        status->hide();
        guarded([&] { live(); });
    });
    connect(input, &QLineEdit::returnPressed, this, [this] { guarded([&] { evaluate(); }); });
    connect(equals, &QPushButton::clicked, this, [this] { guarded([&] { evaluate(); }); });
    connect(histView, &SheetView::action, this, &CalcPanel::onHistoryLink);

    drawHist();
}

void CalcPanel::showError(const std::string& message) {
    setClassedText(status, toQ(fl::htmlEscape(message)), "bad");
    // The message stands under the typeset line it is about, which stays.
    status->show();
    sizeLiveSlot();
}

void CalcPanel::clear() {
    history.clear();
    status->hide();
    input->setText(QString());
    live();
    drawHist();
}

std::string CalcPanel::answerText(double v) const {
    return calcAnswerText(v, answerScale);
}

void CalcPanel::live() {
    const std::string text = fl::trim(toStd(input->text()));
    // Hidden while there is nothing to show.
    liveView->setVisible(!text.empty());
    if (text.empty()) {
        liveView->setContent({});
        sizeLiveSlot();
        return;
    }
    liveView->setContent(buildSheet([&text] { return liveCalcHtml(text); }));
    sizeLiveSlot();
}

void CalcPanel::drawHist() {
    histView->setContent(buildSheet([this] { return historyHtml(); }));
    // Empty, it has nothing for the keys; filled, they read it and use its answers.
    histView->setFocusPolicy(history.empty() ? Qt::ClickFocus : Qt::StrongFocus);
}

std::string CalcPanel::historyHtml() const {
    return calcHistoryHtml(history, bool(answerField));
}

void CalcPanel::revealNewest() {
    if (history.empty())
        return;
    QTextDocument* document = histView->document();
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    if (!table || table->rows() == 0)
        return;
    // The newest stands first: the blocks of the first row's cells, a fraction's height and all.
    QRectF row;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(0, column);
        for (QTextBlock block = document->findBlock(cell.firstPosition());
             block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
            row |= document->documentLayout()->blockBoundingRect(block);
    }
    // A long history scrolls inside its box: that goes back to its top, where the line stands.
    histView->verticalScrollBar()->setValue(0);
    const QPoint scrolled(histView->horizontalScrollBar()->value(), 0);
    bringIntoView(histView->viewport(), row.toAlignedRect().translated(-scrolled));
    // A row taller than the page's view (a long line wrapped many times) shows from its top,
    // which may take the line being typed out of sight: the input line stays in view first.
    bringIntoView(input, input->rect());
}

void CalcPanel::evaluate() {
    const std::string text = fl::trim(toStd(input->text()));
    if (text.empty())
        return;
    const CalcOutcome outcome = evaluateCalcLine(text);
    if (!outcome.ok) {
        showError(outcome.message);
        return;
    }
    addCalcEntry(history, {text, outcome.value}, std::size_t(maxHistory));
    recall.insert(recall.begin(), toQ(text));
    if (recall.size() > std::size_t(kRecallLines))
        recall.pop_back();
    input->setText(QString());
    status->hide();
    live();
    drawHist();
    emit result(outcome.value);
}

void CalcPanel::pressKey(const std::string& insert) {
    if (insert == "#CLR") {
        input->setText(QString()); // focus and cursor stay where they are
        return;
    }
    int start = input->cursorPosition();
    int end = start;
    if (input->hasSelectedText()) {
        start = input->selectionStart();
        end = start + int(input->selectedText().size());
    } else if (!input->hasFocus() && kept.end > kept.start && kept.text == input->text()) {
        start = kept.start;
        end = kept.end;
    }
    kept = {};
    const CalcLineEdit edit = applyCalcKey(input->text(), start, end, insert);
    input->setText(edit.text);
    input->setCursorPosition(edit.cursor);
    input->setFocus(Qt::OtherFocusReason);
    live();
}

void CalcPanel::writeTitle() {
    title->setText(toQ("<b>Lommeregner</b> <span style=\"color:" + fl::palette().muted +
                       "\">vinkler i grader</span>"));
}

void CalcPanel::sizeLiveSlot() {
    // Room for a line with a fraction at the text size of the moment, more for a taller one.
    const int base = int(std::lround(110 * std::max(1.0, textScale())));
    int shown = 0;
    if (!liveView->isHidden())
        shown = liveView->height();
    if (!status->isHidden())
        shown += status->heightForWidth(liveSlot->width());
    const int height = std::clamp(shown, base, 3 * base);
    if (liveSlot->height() != height || liveSlot->minimumHeight() != height)
        liveSlot->setFixedHeight(height);
}

void CalcPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::StyleChange)
        return;
    // The title's muted words carry the theme's colour in their markup.
    if (title)
        writeTitle();
    sizeLiveSlot();
}

bool CalcPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == liveView && event->type() == QEvent::Resize)
        guarded([&] { sizeLiveSlot(); });
    if (watched == input && event->type() == QEvent::FocusIn)
        kept = {};
    if (watched == input && event->type() == QEvent::FocusOut && input->hasSelectedText()) {
        const int start = input->selectionStart();
        kept = {input->text(), start, start + int(input->selectedText().size())};
    }
    if (watched != input || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    bool consumed = false;
    guarded([&] {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // At either end, and before anything has been computed, the line stays as it is,
            // and so does the page around it: the keys are the line's.
            stepRecall(key == Qt::Key_Up ? 1 : -1);
            consumed = true;
        } else if (key == Qt::Key_Tab) {
            const int target = calcTabTarget(input->text(), input->cursorPosition());
            if (target >= 0) {
                input->setCursorPosition(target);
                consumed = true;
            }
        }
    });
    return consumed || QWidget::eventFilter(watched, event);
}

void CalcPanel::stepRecall(int step) {
    const int target = recalled + step;
    if (target < -1 || target >= int(recall.size()))
        return;
    if (recalled == -1)
        draft = input->text();
    recalled = target;
    recalling = true;
    input->setText(target == -1 ? draft : recall[std::size_t(target)]);
    recalling = false;
}

void CalcPanel::onHistoryLink(const QString& href) {
    guarded([&] {
        if (!href.startsWith(QLatin1String("use:")))
            return;
        const int index = href.mid(4).toInt(); // not a number reads as 0
        if (!answerField || index < 0 || index >= int(history.size()))
            return;
        QLineEdit* field = answerField();
        if (!field)
            return;
        field->setText(toQ(answerText(history[std::size_t(index)].value)));
        field->setFocus(Qt::OtherFocusReason);
    });
}

void CalcPanel::setGivens(const std::vector<CalcGiven>& givens, double scale) {
    answerScale = scale;
    QLayout* box = givensBox->layout();
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (givens.empty()) {
        givensBox->hide();
        return;
    }
    auto* label = new QLabel(QStringLiteral("Sæt et tal fra opgaven ind:"), givensBox);
    setClass(label, "crumb");
    box->addWidget(label);
    auto* chips = new QWidget(givensBox);
    auto* flow = new FlowLayout(chips, 6, 6);
    for (const CalcGiven& given : givens) {
        if (!std::isfinite(given.value))
            continue;
        auto* chip = makeChip(toQ(givenChipText(given)), chips, false);
        const std::string value = fl::fmtPrecise(given.value);
        connect(chip, &QPushButton::clicked, this,
                [this, value] { guarded([&] { pressKey(value); }); });
        flow->addWidget(chip);
    }
    box->addWidget(chips);
    givensBox->show();
}

} // namespace app
