#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "shell/main_window.h"
#include "theme/theme.h"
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

// "R_tot = 1000 Ω", "U1 = 230 V" as "U₁ = 230 V": the symbol as the sheets write it.
QString chipLabel(const ResultEntry& entry) {
    return toQ(plainSubscripts(fl::symHtml(entry.name)) + " = " +
               fl::fmtValUnit(entry.value, entry.unit));
}

// Two results the user cannot tell apart: the same quantity, unit and inserted value.
bool sameResult(const ResultEntry& a, const ResultEntry& b) {
    return a.name == b.name && a.unit == b.unit &&
           fl::fmtPrecise(a.value) == fl::fmtPrecise(b.value);
}

// One row of chips that scrolls sideways instead of wrapping, so the page below never moves;
// the wheel scrolls it too.
class ResultsStrip : public QScrollArea {
public:
    explicit ResultsStrip(QWidget* parent) : QScrollArea(parent) {}

protected:
    void wheelEvent(QWheelEvent* event) override {
        QScrollBar* bar = horizontalScrollBar();
        const QPoint delta = event->angleDelta();
        const int turn = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        if (bar->maximum() == 0 || turn == 0) {
            event->ignore();
            return;
        }
        bar->setValue(bar->value() - turn / 2);
        event->accept();
    }
};

} // namespace

QWidget* MainWindow::buildResultsPanel(QWidget* parent) {
    auto* panel = new ResultsStrip(parent);
    panel->setObjectName(QStringLiteral("results"));
    panel->setWidgetResizable(true);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* strip = new QWidget(panel);
    strip->setObjectName(QStringLiteral("resultsRow"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(22, 8, 22, 0);
    row->setSpacing(6);
    resultsHeader = new QLabel(QString(), strip);
    setClass(resultsHeader, "crumb");
    resultsHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(resultsHeader);
    row->addStretch(1);
    panel->setWidget(strip);
    panel->hide();
    // Rounding and decimal comma change the chips' numbers.
    connect(this, &MainWindow::settingsChanged, this, &MainWindow::drawResults);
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
    auto* strip = static_cast<QScrollArea*>(resultsPanel);
    auto* row = static_cast<QHBoxLayout*>(strip->widget()->layout());
    // The header first and the closing stretch last stay.
    while (row->count() > 2) {
        QLayoutItem* item = row->takeAt(1);
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    if (results.empty()) {
        resultsPanel->hide();
        return;
    }
    resultsHeader->setText(
        QStringLiteral("Resultater (klik for at indsætte i det sidste felt, du brugte):"));
    int chipHeight = 0;
    for (const ResultEntry& entry : results) {
        QPushButton* chip = makeChip(chipLabel(entry), strip->widget(), false);
        chip->setFont(mathFont(10));
        connect(chip, &QPushButton::clicked, this,
                [this, value = entry.value] { insertResult(value); });
        row->insertWidget(row->count() - 1, chip);
        chipHeight = std::max(chipHeight, chip->sizeHint().height());
    }
    // As tall as a chip, the header's text lines up with the chips' texts.
    resultsHeader->setMinimumHeight(chipHeight);
    // Room below the chips for the scroll bar, so its coming and going moves nothing.
    const QMargins margins = row->contentsMargins();
    strip->setFixedHeight(margins.top() + chipHeight + margins.bottom() +
                          strip->horizontalScrollBar()->sizeHint().height());
    resultsPanel->show();
    // The newest result is the first chip: in view whole, wherever the strip was scrolled to.
    strip->horizontalScrollBar()->setValue(0);
}

void MainWindow::insertResult(double value) {
    if (!lastField)
        return;
    // Ten digits, not the chip's rounding: the value goes on into another calculation.
    lastField->setText(toQ(fl::fmtPrecise(value)));
    lastField->setFocus(Qt::OtherFocusReason);
}

} // namespace app
