#include "tools/small/farve_page.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/palette.h"
#include "core/store.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "tools/colour_code.h"
#include "tools/colour_tables.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_host.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// A stored number inside [low, high], truncated; def for anything else (checked as a double,
// so 1e300 or NaN never reaches the integer conversion).
int storedInt(const fl::JsonValue& v, double low, double high, int def) {
    if (v.kind != fl::JsonValue::Number || !(v.numberValue >= low && v.numberValue < high + 1))
        return def;
    return static_cast<int>(v.numberValue);
}

// A focused swatch is ringed in its room (kSwatchFocusRoom): 2 px of the accent colour, then a
// gap of the card's colour. Drawn on the card, the ring reads whatever the band's colour; and
// it lies outside the swatch, where the chosen one's ring lies on its edge, so focused and
// chosen show apart and together.
constexpr qreal kFocusRing = 2;

class ColourSwatch : public QPushButton {
public:
    using QPushButton::QPushButton;

    // Runs after a colour of the ring is chosen by the keys.
    std::function<void()> chosenByKeys;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toColor(fl::palette().accent), kFocusRing));
        const qreal in = kFocusRing / 2;
        // The swatch's corners are 6 px round; the ring follows them at its distance.
        const qreal radius = 6 + kSwatchFocusRoom - in;
        painter.drawRoundedRect(QRectF(rect()).adjusted(in, in, -in, -in), radius, radius);
    }

    // A ring's colours are one Tab stop, as a group of radio buttons: the arrow keys choose the
    // colour beside, Home and End the ring's first and last, Space or Enter the one with the
    // focus.
    void keyPressEvent(QKeyEvent* event) override {
        const QList<ColourSwatch*> ring =
            parentWidget()->findChildren<ColourSwatch*>(Qt::FindDirectChildrenOnly);
        const qsizetype at = ring.indexOf(this);
        qsizetype to = -1;
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QPushButton::keyPressEvent(event);
            return;
        }
        const int key = event->key();
        const bool here = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            to = at - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            to = at + 1;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = ring.size() - 1;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            to = at;
            break;
        default:
            QPushButton::keyPressEvent(event);
            return;
        }
        event->accept();
        // At the ring's end an arrow leaves the choice as it is; a held key chooses once.
        if (at < 0 || to < 0 || to >= ring.size() || (to == at && (!here || event->isAutoRepeat())))
            return;
        // The rows are made anew for the choice, this one too, which is deleted only once the
        // key is handled.
        const std::function<void()> after = chosenByKeys;
        ColourSwatch* chosen = ring[to];
        chosen->setFocus(Qt::OtherFocusReason);
        chosen->click();
        if (after)
            after();
    }
};

// Where the keys stand in the rings: the ring's place and the colour's place in it.
struct SwatchPlace {
    int ring = -1;
    int colour = -1;
};

SwatchPlace swatchPlace(const QVBoxLayout* rows) {
    auto* swatch = dynamic_cast<ColourSwatch*>(QApplication::focusWidget());
    if (!swatch)
        return {};
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget* row = rows->itemAt(i)->widget(); row && row->isAncestorOf(swatch))
            return {i, int(swatch->parentWidget()
                               ->findChildren<ColourSwatch*>(Qt::FindDirectChildrenOnly)
                               .indexOf(swatch))};
    return {};
}

} // namespace

std::string colourSwatchStyle(const fl::BandColour& colour, bool chosen) {
    const bool none = colour.hex == "none";
    std::string style = "background:" + (none ? std::string("transparent") : colour.hex) +
                        ";margin:" + std::to_string(kSwatchFocusRoom) + "px;";
    // The chosen one tells itself from the others whatever its colour and the theme: a tick
    // in black or white, whichever reads on the band, inside a ring in the text colour with
    // a gap of the card's colour.
    if (chosen) {
        const std::string ring = fl::palette().text;
        // The tables write some colours short ("#111").
        const std::string band = none ? std::string() : toStd(toColor(colour.hex).name());
        const std::string tick =
            none                                                                       ? ring
            : fl::contrastRatio(band, "#000000") >= fl::contrastRatio(band, "#ffffff") ? "#000000"
                                                                                       : "#ffffff";
        style += "color:" + tick + ";font-weight:bold;border:3px solid " + ring +
                 ";padding:2px;background-clip:content;";
    }
    return style;
}

QPushButton* makeColourSwatch(const fl::BandColour& colour, bool chosen, QWidget* parent) {
    auto* swatch = new ColourSwatch(chosen                 ? QStringLiteral("✓")
                                    : colour.hex == "none" ? QStringLiteral("–")
                                                           : QString(),
                                    parent);
    swatch->setCursor(Qt::PointingHandCursor);
    setClass(swatch, "sw");
    swatch->setToolTip(toQ(colour.name));
    swatch->setStyleSheet(toQ(colourSwatchStyle(colour, chosen)));
    return swatch;
}

Page* makeFarvePage(PageHost* window) {
    return new FarvePage(window);
}

FarvePage::FarvePage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    restore();
    Card* card = addCard();
    card->addCrumb(QStringLiteral("Småværktøj"));
    card->addHeading(QStringLiteral("Modstandens farvekode"));
    card->addHint(QStringLiteral("4 ringe: 2 cifre, multiplikator og tolerance. 5 ringe: 3 cifre, "
                                 "multiplikator og tolerance. Læs fra den ende, hvor ringene "
                                 "sidder tættest."));
    card->addSection(QStringLiteral("Farver → værdi"));
    ringChoice = card->addChoice(QStringLiteral("Antal ringe"),
                                 toChoices({{"4", "4 ringe"}, {"5", "5 ringe"}}),
                                 QString::number(ringCount));
    chooserArea = new QWidget(card);
    chooserLayout = new QVBoxLayout(chooserArea);
    chooserLayout->setContentsMargins(0, 0, 0, 0);
    card->vbox->addWidget(chooserArea);
    valueView = new SheetView(card);
    valueView->setMinimumHeight(110);
    valueView->setMaximumHeight(130);
    card->vbox->addWidget(valueView);

    card->addSection(QStringLiteral("Værdi → farver"));
    field = card->addField(QStringLiteral("Rv"), "Modstandens værdi (fx 4,7k eller 220)", "Ω",
                           QString());
    std::vector<std::pair<QString, QString>> tolerances;
    const auto& rows = fl::toleranceColours();
    for (std::size_t i = 0; i < rows.size(); ++i)
        tolerances.emplace_back(QString::number(i), toQ("± " + fl::fmtNum(rows[i].value, 5) +
                                                        " % (" + rows[i].name + ")"));
    tolChoice = card->addChoice(QStringLiteral("Tolerance"), tolerances, QStringLiteral("6"));
    reverseView = new SheetView(card);
    reverseView->setMinimumHeight(60);
    card->vbox->addWidget(reverseView, 1);
    reverseView->hide();

    connect(ringChoice, &QComboBox::currentIndexChanged, this, [this] {
        ringCount = ringChoice->currentData().toInt();
        drawPick();
    });
    connect(field, &ValueField::changed, this, &FarvePage::rev);
    connect(tolChoice, &QComboBox::currentIndexChanged, this, &FarvePage::rev);
    drawPick();
}

void FarvePage::restore() {
    const fl::JsonValue stored = fl::storeGet("farve", fl::JsonValue());
    const int n = storedInt(stored.member("n"), 4, 5, 4);
    ringCount = n;
    toleranceRing = storedInt(stored.member("t"), 0, 8, 6);
    const fl::JsonValue& b = stored.member("b");
    if (b.kind == fl::JsonValue::Array) {
        // Each band's own range is checked once the count is settled (drawPick).
        for (const fl::JsonValue& v : b.arrayValue) {
            if (bands.size() >= 4)
                break;
            bands.push_back(storedInt(v, -2, 9, 0));
        }
    } else {
        bands = {1, 0, 2, 6};
    }
}

void FarvePage::bandRow(const QString& label, const std::vector<fl::BandColour>& table,
                        bool tolerance, int index, int current) {
    auto* row = new QWidget(chooserArea);
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    auto* caption = new QLabel(label, row);
    setClass(caption, "crumb");
    rowLayout->addWidget(caption);
    // The twelve colours of a row go on a second line where a narrow page has not room for them.
    auto* swatches = new QWidget(row);
    // The swatches' focus room makes the gaps between them.
    auto* swatchLayout = new FlowLayout(swatches, 0, 0);
    swatchLayout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const fl::BandColour& colour = table[i];
        const int value = tolerance ? int(i) : static_cast<int>(colour.value);
        const bool chosen = value == current;
        QPushButton* swatch = makeColourSwatch(colour, chosen, swatches);
        // Tab stops at the chosen colour only; the arrows reach the others.
        if (!chosen)
            swatch->setFocusPolicy(Qt::ClickFocus);
        // A choice by the keys shows the value it gives, with the ring: a click leaves the page
        // where it is under the pointer.
        static_cast<ColourSwatch*>(swatch)->chosenByKeys = [this] {
            if (QWidget* focused = QApplication::focusWidget())
                revealLater(valueView, focused);
        };
        connect(swatch, &QPushButton::clicked, this, [this, tolerance, index, value] {
            if (tolerance)
                toleranceRing = value;
            else
                bands[std::size_t(index)] = value;
            drawPick();
        });
        swatchLayout->addWidget(swatch);
    }
    rowLayout->addWidget(swatches);
    chooserLayout->addWidget(row);
}

void FarvePage::drawPick() {
    const std::size_t count = std::size_t(ringCount - 1);
    bands.resize(count, 0);
    // A guld or sølv multiplier moved into a digit place (4 → 5 rings) has no digit colour.
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (bands[i] < 0 || bands[i] > 9)
            bands[i] = 0;
    if (bands.back() < -2 || bands.back() > 9)
        bands.back() = 0;

    // A colour used by the keyboard is drawn anew: the focus stays at its place.
    const SwatchPlace focused = swatchPlace(chooserLayout);
    while (QLayoutItem* item = chooserLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i <= ringCount - 3; ++i)
        bandRow(QStringLiteral("Ring %1 (%1. ciffer)").arg(i + 1), fl::digitColours(), false, i,
                bands[std::size_t(i)]);
    bandRow(QStringLiteral("Ring %1 (multiplikator)").arg(ringCount - 1), fl::multiplierColours(),
            false, ringCount - 2, bands.back());
    bandRow(QStringLiteral("Ring %1 (tolerance)").arg(ringCount), fl::toleranceColours(), true, 0,
            toleranceRing);
    if (focused.ring >= 0 && focused.ring < chooserLayout->count()) {
        QWidget* row = chooserLayout->itemAt(focused.ring)->widget();
        const QList<ColourSwatch*> ring = row->findChildren<ColourSwatch*>();
        if (!ring.isEmpty()) {
            // Made just now, the ring shows from the event loop: at once, to take the keys.
            for (QWidget* w : {row, ring.front()->parentWidget()})
                if (w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    w->show();
            passFocusTo(ring[std::clamp<qsizetype>(focused.colour, 0, ring.size() - 1)]);
        }
    }

    valueView->setProvider(
        [n = ringCount, b = bands, t = toleranceRing] { return fl::farveValue(n, b, t); });

    fl::JsonValue stored = fl::JsonValue::makeObject();
    stored["n"] = fl::JsonValue(ringCount);
    stored["t"] = fl::JsonValue(toleranceRing);
    fl::JsonValue& list = stored["b"];
    list = fl::JsonValue::makeArray();
    for (int band : bands)
        list.arrayValue.emplace_back(band);
    fl::KeyValueStore::instance().set("farve", stored);
}

void FarvePage::rev() {
    bool empty = false;
    // As every value field reads it: "2,2 kΩ", "2,2 K" and "2k2" are 2200 Ω.
    const double value = fl::parseNumberIn(toStd(field->text()), "\u03a9", &empty);
    const int tolerance = tolChoice->currentData().toInt();
    // Hidden while empty: an empty sheet would still take a line.
    reverseView->setVisible(!empty);
    if (empty) {
        reverseView->clear();
        return;
    }
    reverseView->setProvider([value, tolerance] { return fl::e12Nearest(value, tolerance); });
}

void FarvePage::onSettingsChanged() {
    drawPick();
    rev();
}

void FarvePage::onThemeChanged() {
    drawPick();
    rev();
}

} // namespace app
