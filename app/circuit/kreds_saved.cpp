// Saved circuits: the named drawings under "kreds_saved", listed by kind, with a preview.

#include <algorithm>

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/kreds_page.h"
#include "circuit/saved_preview.h"
#include "core/store.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/choice_box.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

const char* const kSavedKey = "kreds_saved";

fl::JsonValue savedCircuits() {
    return fl::KeyValueStore::instance().get(kSavedKey, fl::JsonValue());
}

bool isAcEntry(const fl::JsonValue& entry) {
    return entry.kind == fl::JsonValue::Object &&
           entry.member("mode").kind == fl::JsonValue::String &&
           entry.member("mode").stringValue == "ac";
}

// The saved circuit of exactly that name read into a fresh circuit; why not when there is none
// or it is unreadable (nodes: how many an oversize one has).
fl::CircuitRefusal readSaved(const std::string& name, fl::Circuit& out, int* nodes = nullptr) {
    const fl::JsonValue all = savedCircuits();
    if (all.kind != fl::JsonValue::Object)
        return fl::CircuitRefusal::notACircuit;
    const auto it = all.objectValue.find(name);
    if (it == all.objectValue.end())
        return fl::CircuitRefusal::notACircuit;
    fl::Circuit read;
    const fl::CircuitRefusal why = fl::readCircuitJson(it->second, read, nodes);
    if (why == fl::CircuitRefusal::none)
        out = std::move(read);
    return why;
}

// Why a saved circuit cannot be opened: its limit, when it broke one, and that it was kept.
QString openRefusal(fl::CircuitRefusal why, int nodes) {
    if (why == fl::CircuitRefusal::notACircuit)
        return QStringLiteral("Det gemte kredsløb kunne ikke læses.");
    return toQ("Det gemte kredsløb kan ikke åbnes. " + fl::circuitLimitText(why, nodes) +
               " Intet er slettet: det gemte kredsløb ligger stadig i listen, og din tegning er "
               "uændret.");
}

bool savedExists(const std::string& name) {
    const fl::JsonValue all = savedCircuits();
    return all.kind == fl::JsonValue::Object && all.objectValue.count(name) > 0;
}

// Keeps a widget no wider than the one it watches: in a wrapping row the widget that starts a
// line is placed at its full size, however wide that is.
class WidthCap : public QObject {
public:
    WidthCap(QWidget* watched, QWidget* capped) : QObject(watched), capped(capped) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            capped->setMaximumWidth(std::max(1, static_cast<QWidget*>(watched)->width()));
        return false;
    }

private:
    QWidget* capped;
};

// What "Gem som…" offers: the saved circuit the drawing came from, else a name no saved
// circuit has, so that Enter never replaces one unasked.
std::string offeredName(const std::string& from) {
    if (!from.empty())
        return from;
    const fl::JsonValue all = savedCircuits();
    for (int n = 1;; ++n) {
        std::string name = "Kredsløb " + std::to_string(n);
        if (all.kind != fl::JsonValue::Object || all.objectValue.count(name) == 0)
            return name;
    }
}

QString replaceQuestion(const std::string& name) {
    return toQ("Der er allerede et gemt kredsløb med navnet \"" + name +
               "\". Vil du erstatte det?");
}

// As Danish readers look for a name: "Kredsløb 2" before "Kredsløb 10", "køkken" before
// "Zink", and Æ, Ø, Å after Z in that order. Names a collator holds equal keep byte order.
QStringList inDanishOrder(QStringList names) {
    QCollator collator(QLocale(QLocale::Danish, QLocale::Denmark));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

} // namespace

void KredsPage::buildSavedRow() {
    auto* row = new QWidget(card);
    auto* flow = new FlowLayout(row, 8, 6);
    auto* listBox = new QWidget(row);
    auto* listRow = new QHBoxLayout(listBox);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(6);
    listRow->addWidget(new QLabel(QStringLiteral("Gemte kredsløb"), listBox));
    savedList = new ChoiceBox(listBox);
    savedList->setObjectName(QStringLiteral("savedCircuits"));
    savedList->setEditable(false);
    // As wide as the longest name, so a name shows whole at any text size; a name longer than
    // the row is elided, and whole in its tooltip and the open list.
    savedList->setMinimumWidth(240);
    listRow->addWidget(savedList);
    flow->addWidget(listBox);
    new WidthCap(row, listBox);

    QPushButton* open = makeButton(QStringLiteral("Åbn"), row);
    QPushButton* save = makeButton(QStringLiteral("Gem som…"), row);
    QPushButton* rename = makeButton(QStringLiteral("Omdøb"), row);
    QPushButton* remove = makeButton(QStringLiteral("Slet"), row);
    setClass(remove, "danger");
    for (QPushButton* b : {open, save, rename, remove})
        flow->addWidget(b);
    card->vbox->addWidget(row);

    previewView = new SheetView(card);
    previewView->setObjectName(QStringLiteral("savedPreview"));
    previewView->setMaximumHeight(300);
    // A picture of the circuit chosen above: no Tab stop.
    previewView->setFocusPolicy(Qt::ClickFocus);
    previewView->hide();
    card->vbox->addWidget(previewView);

    connect(savedList, &QComboBox::currentTextChanged, this, &KredsPage::drawSavedPreview);
    connect(open, &QPushButton::clicked, this, &KredsPage::openSaved);
    connect(save, &QPushButton::clicked, this, &KredsPage::saveCircuit);
    connect(rename, &QPushButton::clicked, this, &KredsPage::renameSaved);
    connect(remove, &QPushButton::clicked, this, &KredsPage::deleteSaved);
}

void KredsPage::keepUnreadableSavedList() {
    if (savedCircuits().kind == fl::JsonValue::Object)
        return;
    // Nothing here may replace what could be the student's saved circuits in a form not read.
    const std::string aside = fl::KeyValueStore::instance().putAside(kSavedKey);
    if (!aside.empty())
        noteKeptAside("De gemte kredsløb kunne ikke læses, så listen er startet forfra.", aside);
}

void KredsPage::refreshSavedList() {
    keepUnreadableSavedList();
    {
        // One preview for the refill, not one per item.
        const QSignalBlocker blocker(savedList);
        const QString remembered = savedList->currentText();
        savedList->clear();
        const fl::JsonValue all = savedCircuits();
        QStringList names;
        if (all.kind == fl::JsonValue::Object)
            for (const auto& [name, entry] : all.objectValue)
                if (isAcEntry(entry) == ac)
                    names.push_back(toQ(name));
        savedList->addItems(inDanishOrder(std::move(names)));
        const int index =
            savedList->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            savedList->setCurrentIndex(index);
        savedList->setPlaceholderText(savedList->count() == 0 ? QStringLiteral("ingen gemte endnu")
                                                              : QString());
    }
    drawSavedPreview();
}

void KredsPage::drawSavedPreview() {
    const std::string name = toStd(savedList->currentText());
    fl::Circuit circuit;
    if (name.empty() || readSaved(name, circuit) != fl::CircuitRefusal::none) {
        previewView->clear();
        previewView->hide();
        return;
    }
    previewView->setProvider([circuit, name] { return savedPreviewHtml(circuit, name); });
    previewView->show();
}

void KredsPage::saveCircuit() {
    const std::string from = fl::currentCircuit().savedName;
    bool ok = false;
    const QString answer = askText(this, QStringLiteral("Gem kredsløb"),
                                   QStringLiteral("Navn på kredsløbet (fx \"Opgave 3 side 12\"):"),
                                   toQ(offeredName(from)), &ok);
    const std::string name = toStd(answer.trimmed());
    if (!ok || name.empty())
        return;
    // Saving again under the name the drawing came from updates it; any other saved circuit is
    // asked for, also the one chosen in the list and one of the other kind that it does not show.
    if (name != from && savedExists(name) &&
        !askYesNo(this, QStringLiteral("Gem kredsløb"), replaceQuestion(name), Qt::PlainText))
        return;
    keepUnreadableSavedList();
    const fl::JsonValue circuit = fl::circuitToJson(fl::currentCircuit());
    fl::KeyValueStore::instance().update(kSavedKey, fl::JsonValue(), [&](fl::JsonValue& all) {
        if (all.kind != fl::JsonValue::Object)
            all = fl::JsonValue::makeObject();
        all.objectValue[name] = circuit;
        return true;
    });
    fl::currentCircuit().savedName = name;
    refreshSavedList();
    savedList->setCurrentIndex(
        savedList->findText(toQ(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
    tellKeptAside();
}

void KredsPage::openSaved() {
    const std::string name = toStd(savedList->currentText());
    if (name.empty())
        return;
    fl::Circuit circuit;
    int nodes = 0;
    if (const fl::CircuitRefusal why = readSaved(name, circuit, &nodes);
        why != fl::CircuitRefusal::none) {
        QMessageBox::warning(this, QStringLiteral("Åbn kredsløb"), openRefusal(why, nodes),
                             QMessageBox::Ok);
        return;
    }
    circuit.savedName = name;
    const QString title = QStringLiteral("Åbn kredsløb");
    if (openElsewhere(circuit, title))
        return;
    if (!mayReplace(fl::currentCircuit(), circuit, title))
        return;
    takeCircuit(circuit);
}

void KredsPage::renameSaved() {
    const std::string chosen = toStd(savedList->currentText());
    if (chosen.empty())
        return;
    bool ok = false;
    const QString answer = askText(this, QStringLiteral("Omdøb kredsløb"),
                                   QStringLiteral("Nyt navn:"), toQ(chosen), &ok);
    const std::string name = toStd(answer.trimmed());
    if (!ok || name.empty() || name == chosen)
        return;
    if (!savedExists(chosen))
        return;
    if (savedExists(name) &&
        !askYesNo(this, QStringLiteral("Omdøb kredsløb"), replaceQuestion(name), Qt::PlainText))
        return;
    const bool renamed =
        fl::KeyValueStore::instance().update(kSavedKey, fl::JsonValue(), [&](fl::JsonValue& all) {
            if (all.kind != fl::JsonValue::Object)
                return false;
            const auto it = all.objectValue.find(chosen);
            if (it == all.objectValue.end())
                return false;
            fl::JsonValue copy = it->second;
            all.objectValue.erase(it);
            all.objectValue[name] = std::move(copy);
            return true;
        });
    // The drawing follows its saved circuit to the new name; one whose circuit was replaced
    // came from nothing saved any more.
    std::string& from = fl::currentCircuit().savedName;
    if (renamed && from == name)
        from.clear();
    if (renamed && from == chosen)
        from = name;
    refreshSavedList();
    savedList->setCurrentIndex(
        savedList->findText(toQ(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
    tellKeptAside();
}

void KredsPage::deleteSaved() {
    const std::string name = toStd(savedList->currentText());
    if (name.empty())
        return;
    if (!askYesNo(this, QStringLiteral("Slet kredsløb"),
                  toQ("Slet det gemte kredsløb \"" + name + "\"?"), Qt::PlainText))
        return;
    fl::KeyValueStore::instance().update(kSavedKey, fl::JsonValue(), [&](fl::JsonValue& all) {
        if (all.kind != fl::JsonValue::Object)
            return false;
        all.objectValue.erase(name);
        return true;
    });
    if (fl::currentCircuit().savedName == name)
        fl::currentCircuit().savedName.clear();
    refreshSavedList();
    tellKeptAside();
}

} // namespace app
