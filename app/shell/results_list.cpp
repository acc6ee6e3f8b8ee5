#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "shell/main_window.h"
#include "theme/theme.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

constexpr std::size_t maxResults = 10;

// A digit subscript in subscript digits ("U₁"), any other run on in plain text ("Rtot").
std::string plainSubscripts(const std::string& html) {
    static const char* const digits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string out;
    std::size_t pos = 0;
    for (std::size_t open; (open = html.find("<sub>", pos)) != std::string::npos;) {
        const std::size_t close = html.find("</sub>", open);
        if (close == std::string::npos)
            break;
        out.append(html, pos, open - pos);
        const std::string inner = html.substr(open + 5, close - open - 5);
        const bool allDigits =
            !inner.empty() &&
            std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (allDigits)
            for (char c : inner)
                out += digits[c - '0'];
        else
            out += inner;
        pos = close + 6;
    }
    return out + html.substr(pos);
}

// "R_tot = 1000 Ω", "U1 = 230 V" as "U₁ = 230 V": the symbol as the sheets write it. Only the
// newest calculator result is "ans"; an older one is its value alone.
QString chipLabel(const ResultEntry& entry, bool named) {
    const std::string value = fl::fmtValUnit(entry.value, entry.unit);
    return toQ(named ? plainSubscripts(fl::symHtml(entry.name)) + " = " + value : value);
}

// A line that holds one number at most (read with its value field's unit) is replaced by the
// result; the calculator's line, or a line with a calculation in it, gets it at the cursor.
bool takesWholeValue(const QLineEdit* field) {
    if (field->objectName() == QLatin1String("calcInput"))
        return false;
    const std::string text = fl::trim(toStd(field->text()));
    if (text.empty())
        return true;
    const auto* valueField = qobject_cast<const ValueField*>(field->parentWidget());
    const std::string unit = valueField ? toStd(valueField->unitLabel->text()) : std::string();
    double value = 0;
    std::string prefix;
    return fl::scanNumber(fl::withoutUnit(text, unit), value, prefix);
}

// The room of one row of chips, so the page under the strip stays where it is when the first
// result comes.
int stripHeight(QWidget* strip, QLabel* header) {
    QPushButton* probe = makeChip(QStringLiteral("U = 230 V"), strip, false);
    probe->setFont(mathFont(10));
    probe->ensurePolished();
    header->ensurePolished();
    const int chip = std::max(probe->sizeHint().height(), header->sizeHint().height());
    delete probe;
    return chip;
}

// Two results the user cannot tell apart: the same quantity, unit and inserted value.
bool sameResult(const ResultEntry& a, const ResultEntry& b) {
    return a.name == b.name && a.unit == b.unit &&
           fl::fmtPrecise(a.value) == fl::fmtPrecise(b.value);
}

const char* const kHeader = "Resultater (klik for at indsætte i det sidste felt, du brugte):";

// "+3 ældre": the results that gave way; "+3" where even that leaves no room.
QString olderText(std::size_t count, bool brief = false) {
    return brief ? QStringLiteral("+%1").arg(count) : QStringLiteral("+%1 ældre").arg(count);
}

// One row of chips that never wraps, so the page below never moves: the chips that do not fit
// whole give way, oldest first, to a button whose menu offers them, and where even the newest
// has no room beside the header, the header says only "Resultater:", and in the narrowest
// window it gives way too, with the strip's side margins, its text then the strip's tooltip, and
// the button says "+3".
class ResultsStrip : public QWidget {
public:
    explicit ResultsStrip(QWidget* parent)
        : QWidget(parent), row(new QHBoxLayout(this)),
          header(new QLabel(QString::fromUtf8(kHeader), this)),
          older(makeChip(QString(), this, false)), olderMenu(new QMenu(older)) {
        olderMenu->setObjectName(QStringLiteral("olderResultsMenu"));
        row->setContentsMargins(22, 8, 22, 0);
        row->setSpacing(6);
        setClass(header, "crumb");
        header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        older->setObjectName(QStringLiteral("olderResults"));
        older->setToolTip(QStringLiteral("Ældre resultater, der ikke er plads til her"));
        older->hide();
        connect(older, &QPushButton::clicked, this,
                [this] { olderMenu->popup(older->mapToGlobal(QPoint(0, older->height()))); });
        row->addWidget(header);
        row->addWidget(older);
        row->addStretch(1);
    }

    // Replaces the chips, newest first.
    void setChips(std::vector<QPushButton*> newChips) {
        for (QPushButton* chip : chips) {
            row->removeWidget(chip);
            chip->hide();
            chip->deleteLater();
        }
        chips = std::move(newChips);
        for (QPushButton* chip : chips)
            row->insertWidget(row->indexOf(older), chip);
        fit();
    }

    QLabel* headerLabel() const { return header; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        fit();
    }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        fit();
    }

private:
    // How many of the newest chips fit whole beside a header of this text (none if empty) and
    // the button.
    std::size_t fitting(const QString& headerText, bool brief) {
        header->setText(headerText);
        // Without a header the chips may also take the side margins it lines up with the page.
        const int side = headerText.isEmpty() ? 8 : 22;
        row->setContentsMargins(side, 8, side, 0);
        const QMargins margins = row->contentsMargins();
        const int room = width() - margins.left() - margins.right();
        const int gap = row->spacing();
        // A hidden header takes no room and no gap.
        int used = headerText.isEmpty() ? -gap : header->sizeHint().width();
        int all = used;
        for (const QPushButton* chip : chips)
            all += gap + chip->sizeHint().width();
        if (all <= room)
            return chips.size();
        older->setText(olderText(chips.size(), brief)); // the widest the button gets
        const int reserve = gap + older->sizeHint().width();
        std::size_t shown = 0;
        for (; shown < chips.size(); ++shown) {
            const int next = used + gap + chips[shown]->sizeHint().width();
            if (next + reserve > room)
                break;
            used = next;
        }
        return shown;
    }

    // Shows the newest chips that fit whole, and the button for the rest. Only a strip on
    // screen has a width to fit into.
    void fit() {
        if (!isVisible())
            return;
        // Measured with the style sheet's font and padding, which a widget not yet shown lacks.
        header->ensurePolished();
        older->ensurePolished();
        for (QPushButton* chip : chips)
            chip->ensurePolished();
        // Ever shorter headers and button until the newest chip fits.
        const std::pair<QString, bool> ways[] = {{QString::fromUtf8(kHeader), false},
                                                 {QStringLiteral("Resultater:"), false},
                                                 {QString(), false},
                                                 {QString(), true}};
        std::size_t shown = 0;
        bool brief = false;
        for (const auto& [text, shorter] : ways) {
            shown = fitting(text, shorter);
            brief = shorter;
            if (shown > 0 || chips.empty())
                break;
        }
        const bool whole = header->text() == QString::fromUtf8(kHeader);
        header->setVisible(!header->text().isEmpty());
        header->setToolTip(whole ? QString() : QString::fromUtf8(kHeader));
        setToolTip(header->isVisible() ? QString() : QString::fromUtf8(kHeader));
        olderMenu->clear();
        for (std::size_t i = 0; i < chips.size(); ++i) {
            QPushButton* chip = chips[i];
            chip->setVisible(i < shown);
            if (i >= shown)
                olderMenu->addAction(chip->text(), chip, &QPushButton::click);
        }
        older->setText(olderText(chips.size() - shown, brief));
        older->setVisible(shown < chips.size());
    }

    QHBoxLayout* row;
    QLabel* header;
    QPushButton* older;
    QMenu* olderMenu;
    std::vector<QPushButton*> chips;
};

} // namespace

QWidget* MainWindow::buildResultsPanel(QWidget* parent) {
    auto* panel = new ResultsStrip(parent);
    panel->setObjectName(QStringLiteral("results"));
    // Hidden while empty, but its room stays: the first result must not push the page down
    // under the pointer.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
    resultsHeader = panel->headerLabel();
    const QMargins margins = panel->layout()->contentsMargins();
    panel->setFixedHeight(margins.top() + stripHeight(panel, resultsHeader) + margins.bottom());
    panel->hide();
    // Rounding and decimal comma change the chips' numbers; text size and theme their size.
    connect(this, &MainWindow::settingsChanged, this, &MainWindow::drawResults);
    connect(this, &MainWindow::themeChanged, this, &MainWindow::drawResults);
    return panel;
}

void MainWindow::addResult(const std::string& name, double value, const std::string& unit) {
    if (!std::isfinite(value))
        return;
    const ResultEntry entry{name, value, unit};
    std::erase_if(results, [&entry](const ResultEntry& old) { return sameResult(old, entry); });
    results.insert(results.begin(), entry);
    if (results.size() > maxResults)
        results.resize(maxResults);
    drawResults();
}

void MainWindow::drawResults() {
    auto* strip = static_cast<ResultsStrip*>(resultsPanel);
    int chipHeight = stripHeight(strip, resultsHeader);
    const QMargins margins = strip->layout()->contentsMargins();
    strip->setFixedHeight(margins.top() + chipHeight + margins.bottom());
    if (results.empty()) {
        strip->setChips({});
        resultsPanel->hide();
        return;
    }
    std::vector<QPushButton*> chips;
    bool ansNamed = false;
    for (const ResultEntry& entry : results) {
        const bool named = entry.name != "ans" || !ansNamed;
        ansNamed = ansNamed || entry.name == "ans";
        QPushButton* chip = makeChip(chipLabel(entry, named), strip, false);
        chip->setFont(mathFont(10));
        connect(chip, &QPushButton::clicked, this,
                [this, value = entry.value] { insertResult(value); });
        chips.push_back(chip);
        chipHeight = std::max(chipHeight, chip->sizeHint().height());
    }
    strip->setChips(std::move(chips));
    // As tall as a chip, the header's text lines up with the chips' texts.
    resultsHeader->setMinimumHeight(chipHeight);
    strip->setFixedHeight(margins.top() + chipHeight + margins.bottom());
    resultsPanel->show();
}

void MainWindow::insertResult(double value) {
    if (!lastField)
        return;
    // Ten digits, not the chip's rounding: the value goes on into another calculation.
    QString text = toQ(fl::fmtPrecise(value));
    if (takesWholeValue(lastField)) {
        lastField->setText(text);
    } else {
        // "2*(-5)", not "2*-5"; insert() replaces a selection and moves the cursor on.
        if (value < 0)
            text = QLatin1Char('(') + text + QLatin1Char(')');
        lastField->insert(text);
    }
    // A field on a page not on show would hold the keys where no one sees them: they stay on
    // the chip then.
    if (lastField->isVisible())
        lastField->setFocus(Qt::OtherFocusReason);
}

} // namespace app
