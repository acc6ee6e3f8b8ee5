// The clipboard: a circuit passed on as its compact circuit JSON text.

#include <QClipboard>
#include <QGuiApplication>

#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/kreds_page.h"
#include "core/json.h"
#include "core/sheet_blocks.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace app {

namespace {

// Far above any circuit the limits of the circuit JSON allow; longer text is not parsed.
constexpr qsizetype kMaxPasteChars = 1 << 20;

} // namespace

// The message goes through fillMessage, which empties refusedDrawing, so checkEarlierSheet does
// not hide it when the drawing is edited afterwards.
void KredsPage::copyCircuit() {
    const std::string text = fl::circuitToJson(fl::currentCircuit()).dump(0);
    QGuiApplication::clipboard()->setText(toQ(text), QClipboard::Clipboard);
    fillMessage(fl::msgBox("Kredsløbet er kopieret. Sæt det ind på lærersiden under \"Opgaver til "
                           "klassen\", eller send teksten til en kammerat.",
                           false));
    // Shown directly, not with showMessage, so the page stays where it is scrolled.
    messagePanel->show();
}

void KredsPage::pasteCircuit() {
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    fl::Circuit circuit;
    fl::JsonValue value;
    // This starting value also answers for text that is too long or is not JSON, as
    // readCircuitJson does not run then.
    fl::CircuitRefusal why = fl::CircuitRefusal::notACircuit;
    int nodes = 0;
    // The length is tested first, so oversized text is neither converted nor parsed.
    if (text.size() <= kMaxPasteChars && fl::parseJson(toStd(text), value))
        why = fl::readCircuitJson(value, circuit, &nodes);
    if (why != fl::CircuitRefusal::none) {
        fillMessage(fl::msgBox(
            why == fl::CircuitRefusal::notACircuit
                ? std::string("Udklipsholderen indeholder ikke et kredsløb fra Ampelora.")
                : "Kredsløbet i udklipsholderen kan ikke sættes ind. " +
                      fl::circuitLimitText(why, nodes) +
                      " Intet er slettet: udklipsholderen er, som den var, og din tegning er "
                      "uændret.",
            true));
        showMessage();
        return;
    }
    const QString title = QStringLiteral("Indsæt kredsløb");
    // True means the paste is dealt with, not that it succeeded: a locked page or a declined
    // question also ends here. False leaves a circuit of this page's own kind.
    if (openElsewhere(circuit, title))
        return;
    if (!mayReplace(fl::currentCircuit(), circuit, title))
        return;
    takeCircuit(circuit);
}

} // namespace app
