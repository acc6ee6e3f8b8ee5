#include "widgets/value_field.h"

#include "catalogue/bare_number_reading.h"
#include "core/calc_input.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "sheet/formula_spaces.h"
#include "widgets/label_scripts.h"
#include "widgets/widget_helpers.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

namespace {

const char* const kFailure = "Der skete en fejl.";

QString badText(const std::string& html) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(QString::fromStdString(fl::palette().bad), QString::fromStdString(html));
}

QString interpretation(const QString& typed, const std::string& key, const std::string& unit,
                       const std::function<std::string(const std::string&)>& unreadableHint) {
    // Written with the field's unit ("4,7 kΩ", "230 V"), it reads as the number before it.
    const std::string s = fl::withoutUnit(typed.toStdString(), unit);
    bool empty = false;
    const double x = fl::parseNumber(s, &empty);
    // A point is read as a decimal mark even with the decimal comma on ("1.500" is 1,5, not
    // 1500), and a comma with the point on: a plain number that holds the other mark is shown.
    const char otherMark = fl::settings().decimalComma ? '.' : ',';
    // Four hundred digits are a plain number too, but no value: say so before anything else.
    if (!empty && !std::isfinite(x) && fl::numberTooLarge(s))
        return badText("tallet er for stort");
    if (!empty && !std::isfinite(x) && fl::numberTooSmall(s))
        return badText("tallet er for tæt på 0");
    // A number written with its unit is shown as read, so the student sees the unit was taken.
    const std::string asTyped = typed.toStdString();
    // A bare 30 for a quantity always given in mA reads as 30 A: said with what is meant.
    if (const auto bare = fl::bareNumberReading(key, asTyped))
        return QString::fromStdString(fl::htmlEscape(fl::bareNumberLine(*bare)));
    if (empty || (fl::isPlainNumber(asTyped) && asTyped.find(otherMark) == std::string::npos))
        return {};
    // Said before any reading: "5 m" where the metre belongs elsewhere is no 5 milli.
    if (unreadableHint)
        if (const std::string hint = unreadableHint(asTyped); !hint.empty())
            return badText(fl::htmlEscape(hint));
    if (std::isfinite(x)) {
        // A tiny typed value is not 0: it keeps its power of ten. "1.500" is read as 1,5, and
        // the line, short beside the field, says how to write 1500.
        const std::string meant = fl::thousandsMeant(s);
        return QStringLiteral("= ") + QString::fromStdString(fl::fmtNum(x, 5)) +
               (meant.empty()
                    ? QString()
                    : QString::fromStdString(" (mener du " + fl::htmlEscape(meant) + ", så skriv " +
                                             fl::htmlEscape(meant) + ")"));
    }
    return badText("kan ikke læses – skriv fx " + fl::htmlEscape(fl::writingExample(unit)));
}

// A unit keeps the least width units share, so that the edits of a form line up, but never
// less than its own text.
class UnitLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return atLeast(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return atLeast(QLabel::minimumSizeHint()); }

private:
    static QSize atLeast(QSize size) {
        size.setWidth(std::max(size.width(), 48));
        return size;
    }
};

} // namespace

ValueField::ValueField(const QString& symbol, const std::string& description,
                       const std::string& unit, const QString& example, QWidget* parent)
    : QWidget(parent), symbol(symbol), example(example), edit(new QLineEdit(example, this)),
      symbolLabel(new QLabel(this)), unitLabel(new UnitLabel(QString::fromStdString(unit), this)),
      interpLabel(new QLabel(this)),
      description(bindLabelSpaces(QString::fromStdString(description))) {
    grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(1);

    setClass(symbolLabel, "sym");
    setLabelText(symbolLabel, QString::fromStdString(fl::symHtml(symbol.toStdString())));
    symbolLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    symbolLabel->setMinimumWidth(80);

    edit->setClearButtonEnabled(false);
    // Room to give way to a form whose descriptions hold long words: every row of a form
    // gives way alike (its card aligns them), and 150 px still shows a long number whole.
    edit->setMinimumWidth(150);
    edit->setMaximumWidth(260);

    setClass(unitLabel, "unit");

    descLabel = new QLabel(this);
    setClass(descLabel, "desc");
    setLabelText(descLabel, this->description);
    descLabel->setWordWrap(true);

    setClass(interpLabel, "interp");
    interpLabel->setTextFormat(Qt::RichText);

    tail = new QHBoxLayout;
    tail->setContentsMargins(0, 0, 0, 0);
    tail->setSpacing(8);
    tail->addWidget(interpLabel, 0);
    tail->addWidget(descLabel, 1);

    grid->addWidget(symbolLabel, 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(unitLabel, 0, 2);
    grid->addLayout(tail, 0, 3);
    grid->setColumnStretch(3, 1);

    connect(edit, &QLineEdit::textChanged, this, [this] {
        try {
            // Typing removes a shown error at once.
            setClass(edit, "");
            repolish(edit);
            interpret();
            emit changed();
        } catch (const std::exception& e) {
            showFailure(e.what());
        } catch (...) {
            showFailure(kFailure);
        }
    });
    connect(edit, &QLineEdit::returnPressed, this, [this] {
        try {
            emit enterPressed();
        } catch (const std::exception& e) {
            showFailure(e.what());
        } catch (...) {
            showFailure(kFailure);
        }
    });
}

void ValueField::interpret() {
    failure.clear();
    setInterpretation(noInterp ? QString()
                               : interpretation(edit->text(), symbol.toStdString(),
                                                unitLabel->text().toStdString(), unreadableHint));
}

void ValueField::setUnreadableHint(std::function<std::string(const std::string& typed)> hint) {
    unreadableHint = std::move(hint);
}

void ValueField::showFailure(const std::string& message) {
    failure = message;
    setInterpretation(badText(fl::htmlEscape(message)));
}

void ValueField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The lines carry the theme's error colour in their markup: written again after a switch.
    if (event->type() != QEvent::StyleChange)
        return;
    try {
        if (failure.empty())
            interpret();
        else
            showFailure(failure);
    } catch (...) {
        // The line keeps the colours it had.
    }
}

void ValueField::setInterpretation(const QString& text) {
    interpLabel->setText(text);
    QString lead = text.isEmpty() && edit->text().isEmpty() && !request.isEmpty()
                       ? badText(fl::htmlEscape(request.toStdString()))
                       : QString();
    // A dash keeps the line ("kan ikke læses") or the request and the name ("Modstand") apart.
    if (!lead.isEmpty() && !description.isEmpty())
        lead += QStringLiteral(" – ") + description;
    else if (lead.isEmpty())
        lead = text.isEmpty() || description.isEmpty() ? description
                                                       : QStringLiteral("– ") + description;
    setLabelText(descLabel, lead);
}

void ValueField::setError(bool on) {
    setClass(edit, on ? "err" : "");
    repolish(edit);
}

int ValueField::widthBesideSymbol(bool stackedTail) const {
    const auto least = [](const QWidget* w) {
        return w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
    };
    const int gap = grid->horizontalSpacing();
    const int row = least(edit) + gap + least(unitLabel);
    const int under = tail->minimumSize().width();
    // Stacked, the line under the edit spans the last column too, whose gap still counts.
    return gap + (stackedTail ? std::max(row + gap, under) : row + gap + under);
}

void ValueField::setStacked(bool on) {
    if (on == stacked)
        return;
    stacked = on;
    grid->removeItem(tail);
    if (on)
        grid->addLayout(tail, 1, 1, 1, 3);
    else
        grid->addLayout(tail, 0, 3);
}

QString ValueField::text() const {
    return edit->text();
}

double ValueField::value() const {
    const std::string typed = edit->text().toStdString();
    if (unreadableHint && !unreadableHint(typed).empty())
        return std::nan("");
    return fl::parseNumberIn(typed, unitLabel->text().toStdString());
}

void ValueField::setText(const QString& text) {
    edit->setText(text);
    interpret();
}

void ValueField::setPlaceholder(const QString& text) {
    edit->setPlaceholderText(text);
}

void ValueField::setRequest(const QString& text) {
    request = text;
    interpret();
}

} // namespace app
