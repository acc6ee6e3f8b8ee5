#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "shell/main_window.h"
#include "theme/theme.h"
#include "widgets/flow_layout.h"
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

} // namespace

QWidget* MainWindow::buildResultsPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("results"));
    auto* flow = new FlowLayout(panel, 6, 6);
    flow->setContentsMargins(22, 8, 22, 0);
    resultsHeader = new QLabel(QString(), panel);
    setClass(resultsHeader, "crumb");
    resultsHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    flow->addWidget(resultsHeader);
    panel->hide();
    // Rounding and decimal comma change the chips' numbers.
    connect(this, &MainWindow::settingsChanged, this, &MainWindow::drawResults);
    return panel;
}

void MainWindow::addResult(const std::string& name, double value, const std::string& unit) {
    if (!std::isfinite(value))
        return;
    results.insert(results.begin(), ResultEntry{name, value, unit});
    if (results.size() > maxResults)
        results.resize(maxResults);
    drawResults();
}

void MainWindow::drawResults() {
    QLayout* flow = resultsPanel->layout();
    while (flow->count() > 1) {
        QLayoutItem* item = flow->takeAt(1);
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
    for (const ResultEntry& entry : results) {
        QPushButton* chip = makeChip(chipLabel(entry), resultsPanel, false);
        chip->setFont(mathFont(10));
        connect(chip, &QPushButton::clicked, this,
                [this, value = entry.value] { insertResult(value); });
        flow->addWidget(chip);
        // The flow puts items at the top of their row: as tall as a chip, the header's text
        // lines up with the chips' texts.
        resultsHeader->setMinimumHeight(chip->sizeHint().height());
    }
    resultsPanel->show();
}

void MainWindow::insertResult(double value) {
    if (!lastField)
        return;
    // Ten digits, not the chip's rounding: the value goes on into another calculation.
    lastField->setText(toQ(fl::fmtPrecise(value)));
    lastField->setFocus(Qt::OtherFocusReason);
}

} // namespace app
