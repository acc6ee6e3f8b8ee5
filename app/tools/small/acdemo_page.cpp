/*
 * Shows an alternating-current circuit that is recalculated while the user drags. One table of
 * slider descriptions drives loading, building and saving, so the three stay in step. Each slider
 * row holds a pointer into the page's state, and every change runs upd(), which copies the
 * controls into the state, stores it and gives both sheets new providers. The controls are thus
 * the source and the state their copy, and upd() needs all of them and both views in place before
 * it runs.
 */
#include "tools/small/acdemo_page.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/number_format.h"
#include "core/store.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/page_host.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// The symbol is both the label on the page and the key in the stored object. The member pointer
// lets one loop reach the matching field of any AcDemoState.
struct SliderSpec {
    const char* symbol;
    const char* unit;
    int minimum;
    int maximum;
    int step;
    double fl::AcDemoState::*value;
};

// R, L and C reach down to 0, which removes the component; U and f stop at 10 and 1. Slider values
// enter the state unscaled, so it holds L in mH and C in µF.
const SliderSpec kSliders[] = {
    {"U", "V", 10, 400, 1, &fl::AcDemoState::U}, {"f", "Hz", 1, 200, 1, &fl::AcDemoState::f},
    {"R", "Ω", 0, 300, 1, &fl::AcDemoState::R},  {"L", "mH", 0, 1000, 5, &fl::AcDemoState::L},
    {"C", "µF", 0, 200, 1, &fl::AcDemoState::C},
};

// A stored slider value: clamped to the slider's range while still a double (1e300 or a
// fraction must never reach the integer conversion unchecked), then cut to a whole number.
double storedSliderValue(const fl::JsonValue& v, const SliderSpec& spec, double def) {
    // NaN has to be stopped here, because clamp would let it through to the later integer
    // conversion.
    if (v.kind != fl::JsonValue::Number || !std::isfinite(v.numberValue))
        return def;
    // For L, 1e300 gives 1000, -5 gives 0 and 49.7 gives 49. The limits are whole numbers, so
    // cutting cannot leave the range.
    return std::trunc(std::clamp(v.numberValue, double(spec.minimum), double(spec.maximum)));
}

} // namespace

Page* makeAcDemoPage(PageHost* window) {
    return new AcDemoPage(window);
}

AcDemoPage::AcDemoPage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    const fl::JsonValue stored = fl::storeGet("acdemo", fl::JsonValue());
    const fl::JsonValue& k = stored.member("k");
    // Any string is accepted for now; the closing upd() replaces it with the code the choice box
    // actually holds.
    if (k.kind == fl::JsonValue::String)
        state.coupling = k.stringValue;
    for (const SliderSpec& spec : kSliders)
        state.*spec.value = storedSliderValue(stored.member(spec.symbol), spec, state.*spec.value);

    Card* card = addCard();
    card->addCrumb(QStringLiteral("Værktøj"));
    card->addHeading(QStringLiteral("Vekselstrøm – interaktiv"));
    card->addHint(QStringLiteral(
        "Træk i skyderne og se, hvad der sker med strømmen, faseforskydningen og effekten. Sæt en "
        "komponent til 0 for at fjerne den. Prøv at finde resonansen, hvor X<sub>L</sub> = "
        "X<sub>C</sub>!"));
    coupling = card->addChoice(QStringLiteral("Kobling"),
                               toChoices({{"S", "Serie"}, {"P", "Parallel"}}), toQ(state.coupling));
    grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setColumnStretch(1, 1);
    // Must come before the sliders are added: addSlider() takes the parent of its widgets from the
    // grid, which has none until it sits in the card's layout.
    card->vbox->addLayout(grid);
    for (const SliderSpec& spec : kSliders)
        addSlider(QString::fromLatin1(spec.symbol), &(state.*spec.value), spec.minimum,
                  spec.maximum, spec.step, QString::fromUtf8(spec.unit));

    textView = new SheetView(this);
    // Both views go in just before the column's last item, so the diagram ends up below the text.
    column->insertWidget(column->count() - 1, textView, 0);
    phasorView = new SheetView(this);
    // The diagram holds nothing to act on: no Tab stop.
    phasorView->setFocusPolicy(Qt::ClickFocus);
    // Watched whole while a slider moves: on a narrow page drawn smaller, never scrolled.
    phasorView->setFiguresFit(true);
    column->insertWidget(column->count() - 1, phasorView, 1);

    connect(coupling, &QComboBox::currentIndexChanged, this, &AcDemoPage::upd);
    // Fills the value labels and both sheets for the first time, and writes the loaded state back
    // to the store.
    upd();
}

void AcDemoPage::addSlider(const QString& symbol, double* value, int minimum, int maximum, int step,
                           const QString& unit) {
    QWidget* parent = grid->parentWidget();
    // An empty QGridLayout already counts one row, so the sliders take rows 1 to 5.
    const int row = grid->rowCount();
    auto* name = new QLabel(symbol, parent);
    setClass(name, "sym");
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setMinimumWidth(40);
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The range comes before the value: with QSlider's default of 0 to 99, a U of 230 would be cut
    // to 99.
    slider->setRange(minimum, maximum);
    // Applies to the arrow keys; dragging can still stop between steps, as at 503 for L.
    slider->setSingleStep(step);
    slider->setValue(static_cast<int>(*value));
    auto* label = new QLabel(parent);
    label->setMinimumWidth(60);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* unitLabel = new QLabel(unit, parent);
    setClass(unitLabel, "crumb");
    grid->addWidget(name, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(label, row, 2);
    grid->addWidget(unitLabel, row, 3);
    rows.push_back({symbol, value, label, slider});
    // Connected after setValue(), so building a row does not call upd() while the views are still
    // null.
    connect(slider, &QSlider::valueChanged, this, &AcDemoPage::upd);
}

QSlider* AcDemoPage::slider(const QString& symbol) const {
    for (const SliderRow& r : rows)
        if (r.symbol == symbol)
            return r.slider;
    return nullptr;
}

QLabel* AcDemoPage::valueLabel(const QString& symbol) const {
    for (const SliderRow& r : rows)
        if (r.symbol == symbol)
            return r.label;
    return nullptr;
}

void AcDemoPage::upd() {
    // Anything written to these state fields by other means is overwritten here by the slider
    // positions.
    for (const SliderRow& r : rows) {
        *r.value = r.slider->value();
        r.label->setText(toQ(fl::fmtNum(*r.value, 5)));
    }
    state.coupling = toStd(coupling->currentData().toString());

    fl::JsonValue stored = fl::JsonValue::makeObject();
    stored["k"] = fl::JsonValue(state.coupling);
    for (const SliderSpec& spec : kSliders)
        stored[spec.symbol] = fl::JsonValue(state.*spec.value);
    fl::KeyValueStore::instance().set("acdemo", stored);

    // The provider captures a copy of the state, so it depends neither on later changes nor on the
    // page's lifetime.
    textView->setProvider([s = state] { return fl::acDemoText(s); });
    drawPhasor();
}

void AcDemoPage::drawPhasor() {
    phasorView->setProvider([s = state] {
        const std::string html = fl::acDemoPhasors(s);
        // An empty drawing stays an empty string instead of becoming an empty frame.
        return html.empty() ? html : "<div class=\"figs\">" + html + "</div>";
    });
}

void AcDemoPage::onSettingsChanged() {
    // Runs the full update because the value labels are formatted there, outside the two sheets.
    upd();
}

void AcDemoPage::onThemeChanged() {
    upd();
}

} // namespace app
