// Computing: the worksheet, the guide or the task sheet in the result area, problems in the
// message panel, "fix:" links, and circuits of the other kind handed to the matching page.

#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "catalogue/feature_areas.h"
#include "circuit/circuit_edit.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "circuit/kreds_page.h"
#include "circuit/working_circuit.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_guide_sheet.h"
#include "solve/circuit_solve.h"
#include "solve/circuit_task_sheet.h"
#include "theme/theme.h"
#include "widgets/busy_button.h"
#include "widgets/page_host.h"

namespace app {

namespace {

const char* const kStuck = "Udregningen gik i stå – tjek værdierne.";

// The saved sheet's name: the kind of circuit and what the sheet holds, so a task for a
// classmate and its full solution are told apart in a folder.
QString circuitSheetTitle(bool ac, const char* holds) {
    return QStringLiteral("Kredsløb, ") +
           (ac ? QStringLiteral("vekselstrøm") : QStringLiteral("jævnstrøm")) +
           QStringLiteral(" – ") + QString::fromUtf8(holds);
}

} // namespace

void KredsPage::runCompute() {
    // Disabling the focused button hands the focus on, and the scroll area scrolls to the new
    // focus; only a shown result is scrolled to.
    const int scrolled = verticalScrollBar()->value();
    try {
        runBusy(primaryButton, [this] { compute(); });
    } catch (...) {
        showRefusal(fl::msgBox(kStuck, true));
    }
    // The message is brought into view from there once the layout has settled.
    if (!messagePanel->isHidden())
        verticalScrollBar()->setValue(scrolled);
}

void KredsPage::computeFromField() {
    runCompute();
    if (!messagePanel->isHidden() || resultArea->view()->html().empty())
        return;
    settleThen([this, field = QPointer<QWidget>(QApplication::focusWidget())] {
        SheetView* sheet = resultArea->view();
        // Only while the keys are still where Enter was pressed.
        if (!field || QApplication::focusWidget() != field || !sheet->isVisible())
            return;
        sheet->setFocus(Qt::OtherFocusReason);
    });
}

void KredsPage::compute() {
    messagePanel->hide();
    resultArea->clear();
    std::string warnings;
    auto message = std::make_shared<std::string>();
    try {
        warnings = fl::join(fl::circuitInputWarnings(), "");
        // The producer works on the drawing as it is now, also when a theme change runs it
        // again after later edits or on another page's circuit.
        const fl::Circuit snapshot = fl::cloneCircuit(fl::currentCircuit());
        sheetDrawing = drawingText(snapshot);
        sheetIsTask = false;
        resultArea->setTitle(circuitSheetTitle(ac, guide ? "fremgangsmåde" : "udregning"));
        placeResultArea();
        const bool guideSheet = guide;
        resultArea->setProvider([snapshot, warnings, message, guideSheet]() -> std::string {
            try {
                BorrowedCircuit borrowed(snapshot);
                if (guideSheet) {
                    message->clear();
                    return warnings + fl::circuitGuideSheet();
                }
                fl::CircuitSolution solution = fl::solveCurrentCircuit();
                if (!solution.message.empty()) {
                    *message = solution.message;
                    return {};
                }
                message->clear();
                return warnings + solution.worksheet;
            } catch (...) {
                *message = kStuck;
                return {};
            }
        });
    } catch (...) {
        *message = kStuck;
    }
    if (message->empty()) {
        scrollToLater(resultArea);
        return;
    }
    resultArea->clear();
    showRefusal(warnings + fl::msgBox(*message, true));
}

void KredsPage::showTaskSheet() {
    messagePanel->hide();
    resultArea->clear();
    const fl::Circuit snapshot = fl::cloneCircuit(fl::currentCircuit());
    sheetDrawing = drawingText(snapshot);
    sheetIsTask = true;
    resultArea->setTitle(circuitSheetTitle(ac, "opgave uden facit"));
    placeResultArea();
    resultArea->setProvider([snapshot]() -> std::string {
        BorrowedCircuit borrowed(snapshot);
        return fl::circuitTaskSheet();
    });
    scrollToLater(resultArea);
}

void KredsPage::placeResultArea() {
    if (!resultArea->isHidden() || !isVisible())
        return;
    // Hidden, the sheet's view has no width yet: a long sheet laid out and fitted for a stale
    // width would be laid out again at once when shown. It gets its place first.
    resultArea->show();
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void KredsPage::markEarlierSheet() {
    if (sheetCheckQueued)
        return;
    sheetCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        sheetCheckQueued = false;
        checkEarlierSheet();
    });
}

void KredsPage::checkEarlierSheet() {
    if (!refusedDrawing.empty() && drawingText(fl::currentCircuit()) != refusedDrawing) {
        refusedDrawing.clear();
        messagePanel->hide();
    }
    if (resultArea->view()->html().empty())
        return;
    if (drawingText(fl::currentCircuit()) == sheetDrawing) {
        resultArea->markOutdated({}, {});
        return;
    }
    const char* what = sheetIsTask ? "Opgavearket herunder viser"
                       : guide     ? "Fremgangsmåden herunder hører til"
                                   : "Regnearket herunder er regnet for";
    const char* pressed = sheetIsTask ? "Opgaveark" : guide ? "Vis fremgangsmåden" : "Beregn";
    const char* redo = sheetIsTask ? "Lav opgavearket igen"
                       : guide     ? "Vis fremgangsmåden igen"
                                   : "Beregn igen";
    resultArea->markOutdated(
        toQ(std::string("<b>Kredsløbet er ændret.</b> ") + what +
            " kredsløbet, som det så ud, da du trykkede <b>" + pressed + "</b>." +
            (sheetIsTask || guide ? "" : " Tallene passer ikke til tegningen nu.")),
        toQ(redo));
}

void KredsPage::handleFix(const QString& href) {
    if (!href.startsWith(QLatin1String("fix:")))
        return;
    try {
        fl::applyFixLink(toStd(href.mid(4)));
        render();
    } catch (...) {
        fillMessage(fl::msgBox(kStuck, true));
        showMessage();
        return;
    }
    runCompute();
}

void KredsPage::fillMessage(const std::string& html) {
    refusedDrawing.clear();
    messagePanel->setContent(buildSheet([&html] { return html; }));
}

void KredsPage::showRefusal(const std::string& html) {
    fillMessage(html);
    refusedDrawing = drawingText(fl::currentCircuit());
    showMessage();
}

void KredsPage::showMessage() {
    messagePanel->show();
    // Wherever the page stood (a cell low on the screen), the message comes into view.
    revealLater(messagePanel);
}

std::string KredsPage::lockNotice(bool acKind) {
    return fl::msgBox(std::string("Det er et ") + (acKind ? "vekselstrøms" : "jævnstrøms") +
                          "kredsløb, og din lærer har slået " +
                          (acKind ? "vekselstrøm" : "jævnstrøm") + " fra.",
                      true);
}

bool KredsPage::openElsewhere(const fl::Circuit& circuit, const QString& title) {
    const bool acKind = circuit.mode == "ac";
    if (acKind == ac)
        return false;
    const std::string target = std::string(guide ? "kredsguide" : "kreds") + (acKind ? "ac" : "");
    if (!fl::pageUnlocked(target)) {
        fillMessage(lockNotice(acKind));
        showMessage();
        return true;
    }
    // The other kind's drawing is out of sight here: ask before it is replaced.
    fl::Circuit there;
    const fl::JsonValue stored =
        fl::KeyValueStore::instance().get(acKind ? "kreds_ac" : "kreds", fl::JsonValue());
    if (fl::circuitFromJson(stored, there) && !mayReplace(there, circuit, title, target))
        return true;
    fl::setCircuitMode(acKind ? "ac" : "dc");
    fl::setCurrentCircuit(circuit);
    fl::saveCurrentCircuit();
    // Opened there as if there: the sheet of the drawing it replaces goes.
    if (auto* there = qobject_cast<KredsPage*>(mainWindow->cachedPage(toQ(target)))) {
        there->resultArea->clear();
        there->messagePanel->hide();
    }
    mainWindow->navigate(toQ(target));
    return true;
}

} // namespace app
