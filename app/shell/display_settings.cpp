/*
 * Turns the controls of the settings popover into changes of the running settings, the theme and
 * the store, and keeps the labels that report them in step. The free functions map values to
 * texts, indices and sizes; the rest belong to MainWindow, whose constructor connects the controls
 * once buildPopover has made them. A setter puts its value in force and into the store before it
 * emits its signal, so a listener that reads the settings finds the new value. updateSaveStamp
 * stands apart: a timer calls it to see whether the store's file has been written.
 */
#include "shell/display_settings.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/palette.h"
#include "core/settings.h"
#include "core/store.h"
#include "shell/main_window.h"
#include "theme/theme.h"
#include "widgets/page.h"
#include "widgets/widget_helpers.h"

namespace app {

// A rounding other than "d2" reads as precise, the same test buildPopover uses to choose the item,
// so the two agree on an unknown value.
QString settingsSummary(const fl::Settings& settings) {
    QString text = QStringLiteral("Afrunding: ");
    text += settings.rounding == "d2" ? QStringLiteral("som formelsamlingen")
                                      : QStringLiteral("præcis");
    text += QStringLiteral(" · ");
    text +=
        settings.decimalComma ? QStringLiteral("decimalkomma") : QStringLiteral("decimalpunktum");
    if (settings.stepMode)
        text += QStringLiteral(" · ét trin ad gangen");
    return text;
}

QString themeTip(int mode) {
    switch (mode) {
    case 1:
        return QStringLiteral("Tema: lyst");
    case 2:
        return QStringLiteral("Tema: mørkt");
    default:
        return QStringLiteral("Tema: automatisk");
    }
}

// Goes by what shows, not by the mode, so a press in automatic mode on a dark screen gives 1,
// light. It has no way to 0: the button leaves automatic mode, and the tick box brings it back.
int switchedThemeMode(bool darkShown) {
    return darkShown ? 1 : 2;
}

// Saved settings hold these words, so changing one changes what an existing store means. Any mode
// but 1 and 2 becomes "auto".
const char* themeModeName(int mode) {
    return mode == 1 ? "light" : mode == 2 ? "dark" : "auto";
}

// The limits lie between the scales offered, 1.0, 1.15 and 1.3, so a scale slightly off after
// storing still finds its item.
int textSizeIndex(double scale) {
    return scale > 1.25 ? 2 : scale > 1.05 ? 1 : 0;
}

// Gives 280 at scale 1, 322 at 1.15 and 364 at 1.3.
int navColumnWidth(double scale) {
    return static_cast<int>(std::lround(280 * scale));
}

// Sets each control to the value in force. The constructor connects them afterwards, so these
// first values run no setter and write nothing to the store.
void MainWindow::buildPopover() {
    popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("popover"));
    auto* rows = new QVBoxLayout(popover);
    rows->setContentsMargins(14, 12, 14, 12);
    rows->setSpacing(8);

    auto* title = new QLabel(QStringLiteral("Indstillinger"), popover);
    setClass(title, "sh");
    rows->addWidget(title);

    const fl::Settings& settings = fl::settings();
    stepModeBox = new QCheckBox(QStringLiteral("Vis ét trin ad gangen"), popover);
    stepModeBox->setObjectName(QStringLiteral("stepMode"));
    stepModeBox->setToolTip(
        QStringLiteral("Skjuler facit og de næste trin, til du selv har prøvet"));
    stepModeBox->setChecked(settings.stepMode);
    rows->addWidget(stepModeBox);

    auto* roundingRow = new QHBoxLayout();
    roundingRow->addWidget(new QLabel(QStringLiteral("Afrunding"), popover));
    roundingBox = new QComboBox(popover);
    roundingBox->setObjectName(QStringLiteral("rounding"));
    // The second argument is what setRounding reads back and stores; the visible text can change
    // freely, the data cannot.
    roundingBox->addItem(QStringLiteral("Præcis"), QStringLiteral("p5"));
    roundingBox->addItem(QStringLiteral("Som formelsamlingen"), QStringLiteral("d2"));
    roundingBox->setToolTip(QStringLiteral("Præcis = 5 betydende cifre. Som formelsamlingen = 2 "
                                           "decimaler (3 cifre for tal under 1)."));
    roundingBox->setCurrentIndex(settings.rounding == "d2" ? 1 : 0);
    roundingRow->addWidget(roundingBox, 1);
    rows->addLayout(roundingRow);

    decimalCommaBox = new QCheckBox(QStringLiteral("Decimalkomma (0,5)"), popover);
    decimalCommaBox->setObjectName(QStringLiteral("decimalComma"));
    decimalCommaBox->setChecked(settings.decimalComma);
    rows->addWidget(decimalCommaBox);

    auto* sizeRow = new QHBoxLayout();
    sizeRow->addWidget(new QLabel(QStringLiteral("Tekststørrelse"), popover));
    textSizeBox = new QComboBox(popover);
    textSizeBox->setObjectName(QStringLiteral("textSize"));
    textSizeBox->addItem(QStringLiteral("Normal"), 1.0);
    textSizeBox->addItem(QStringLiteral("Større (115 %)"), 1.15);
    textSizeBox->addItem(QStringLiteral("Størst (130 %)"), 1.3);
    textSizeBox->setToolTip(QStringLiteral("Størrelsen på al tekst – til små skærme og projektor"));
    textSizeBox->setCurrentIndex(textSizeIndex(textScale()));
    sizeRow->addWidget(textSizeBox, 1);
    rows->addLayout(sizeRow);

    themeButton = new QPushButton(QStringLiteral("◐  Skift lyst / mørkt tema"), popover);
    themeButton->setObjectName(QStringLiteral("theme"));
    rows->addWidget(themeButton);
    autoThemeBox = new QCheckBox(QStringLiteral("Følg systemets tema"), popover);
    autoThemeBox->setObjectName(QStringLiteral("themeAuto"));
    autoThemeBox->setToolTip(
        QStringLiteral("Lyst eller mørkt efter computerens indstilling, også når den skifter"));
    autoThemeBox->setChecked(themeMode() == 0);
    rows->addWidget(autoThemeBox);
    popover->hide();
}

void MainWindow::placePopover() {
    // The size must be settled first, as the position below is worked out from the popover's
    // width.
    popover->adjustSize();
    // Lines up the right edges, 6 px below the button. With the button 36 by 32 and a popover 300
    // wide, the point is (-264, 38) from the button's corner, turned into screen coordinates
    // because a popup is a window of its own.
    popover->move(gearButton->mapToGlobal(
        QPoint(gearButton->width() - popover->width(), gearButton->height() + 6)));
}

void MainWindow::openPopover() {
    placePopover();
    popover->show();
    // Opened afresh, the keys start at the top, not on the control used the time before.
    stepModeBox->setFocus(Qt::PopupFocusReason);
}

void MainWindow::setStepMode(bool on) {
    // Called from the box and from code: keep the box in step without a second round.
    const QSignalBlocker quiet(stepModeBox);
    stepModeBox->setChecked(on);
    fl::settings().stepMode = on;
    fl::KeyValueStore::instance().set("trinvis", fl::JsonValue(on));
    // Called directly, since settingsChanged, which otherwise refreshes the summary, is not
    // emitted here.
    updateSubtitle();
    emit stepModeChanged(on);
}

// The index is ignored; the item's data holds the mode, so the items can be reordered. The summary
// follows through settingsChanged.
void MainWindow::setRounding(int) {
    const std::string mode = toStd(roundingBox->currentData().toString());
    fl::settings().rounding = mode;
    fl::KeyValueStore::instance().set("rund", fl::JsonValue(mode));
    emit settingsChanged();
}

void MainWindow::setDecimalComma(bool on) {
    fl::settings().decimalComma = on;
    fl::KeyValueStore::instance().set("komma", fl::JsonValue(on));
    emit settingsChanged();
}

void MainWindow::setTextSize(int) {
    const double scale = textSizeBox->currentData().toDouble();
    setTextScale(scale);
    fl::KeyValueStore::instance().set("tekst", fl::JsonValue(scale));
    navColumn->setFixedWidth(navColumnWidth(scale));
    applyTheme();
    // The open popover grows with its texts once the new sheet is in force: keep it whole
    // and under the gear button.
    QTimer::singleShot(0, popover, [this] {
        // The popover may have closed before this runs; openPopover places it again anyway.
        if (popover->isVisible())
            placePopover();
    });
    {
        // The page shown follows both in one go, not once for each.
        const QScopedValueRollback<bool> hold(changesHeld, true);
        emit settingsChanged();
        emit themeChanged();
    }
    // Runs after the block has given changesHeld its former value back. A current widget that is
    // not a Page is passed over.
    if (auto* page = qobject_cast<Page*>(pageStack->currentWidget()))
        page->followChanges();
}

void MainWindow::setTheme() {
    const int mode = switchedThemeMode(fl::palette().dark);
    fl::KeyValueStore::instance().set("theme", fl::JsonValue(themeModeName(mode)));
    setThemeMode(mode);
    updateThemeTip();
    emit themeChanged();
}

void MainWindow::setAutoTheme(bool on) {
    // Leaving the automatic mode keeps what is shown; only the system no longer decides.
    const int mode = on ? 0 : fl::palette().dark ? 2 : 1;
    if (mode == themeMode())
        return;
    // Read before setThemeMode, to tell whether the look changed. Automatic mode chosen on a
    // system that matches the theme shown emits nothing.
    const bool wasDark = fl::palette().dark;
    fl::KeyValueStore::instance().set("theme", fl::JsonValue(themeModeName(mode)));
    setThemeMode(mode);
    updateThemeTip();
    if (fl::palette().dark != wasDark)
        emit themeChanged();
}

void MainWindow::followSystemScheme() {
    // A theme picked by hand outranks the system's.
    if (themeMode() != 0)
        return;
    applyTheme();
    emit themeChanged();
}

void MainWindow::updateThemeTip() {
    themeButton->setToolTip(themeTip(themeMode()));
    // The theme button changes the mode without the box; blocked, the tick set here does not come
    // back as a call to setAutoTheme.
    const QSignalBlocker quiet(autoThemeBox);
    autoThemeBox->setChecked(themeMode() == 0);
}

void MainWindow::updateSubtitle() {
    summaryLabel->setText(settingsSummary(fl::settings()));
}

// Compares the file's modification time with the one last seen, so several writes between two
// timer ticks give one stamp. A missing file leaves everything as it is.
void MainWindow::updateSaveStamp() {
    const QFileInfo file(toQ(fl::KeyValueStore::instance().path));
    const QDateTime time = file.exists() ? file.lastModified() : QDateTime();
    if (!time.isValid() || time == lastSaveTime)
        return;
    // The first time seen is just remembered: it may stem from an earlier run and is no news to
    // the student.
    if (lastSaveTime.isValid()) {
        saveStamp->setText(QStringLiteral("✓ gemt ") + time.toString(QStringLiteral("HH:mm")));
        // With the label as context, the call is dropped if the label is gone by then.
        QTimer::singleShot(4000, saveStamp, [label = saveStamp] { label->clear(); });
    }
    lastSaveTime = time;
}

bool MainWindow::stepMode() const {
    return fl::settings().stepMode;
}

} // namespace app
