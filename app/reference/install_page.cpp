/*
 * Builds the installation page: a row of tabs, a field for an IP code and a sheet below them. The
 * chosen section and the typed code are kept in the key-value store and read back by the
 * constructor. Changes of tab, code, settings or theme end in draw(), which gives the sheet a new
 * provider around renderSection. Links clicked in the sheet come back through followLink, which
 * may change the code field and so start the same round again.
 */
#include "reference/install_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/store.h"
#include "reference/inst_tables.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_host.h"
#include "widgets/stored_string.h"
#include "widgets/widget_helpers.h"

namespace app {

void openInstDeck(PageHost* window, const std::string& id) {
    fl::JsonValue options = fl::storeGet("fc_opt", fl::JsonValue());
    // A stored value of another kind is replaced by an empty object, since the lines below index
    // it by key. An existing object keeps its other options.
    if (options.kind != fl::JsonValue::Object)
        options = fl::JsonValue::makeObject();
    options["deck"] = fl::JsonValue("inst:" + id);
    if (!options.objectValue.count("mode"))
        options["mode"] = fl::JsonValue("nf");
    // Stored before navigating, so that the options are in place when the card page opens. The id
    // "ip" is stored as the deck "inst:ip".
    fl::KeyValueStore::instance().set("fc_opt", options);
    window->navigate(QStringLiteral("formelkort"));
}

Page* InstallPage::create(PageHost* window) {
    return new InstallPage(window);
}

InstallPage::InstallPage(PageHost* mainWindow)
    : Page(nullptr), window(mainWindow), section(storedString("inst_tab", "farve")) {
    Card* card = addCard();
    card->addCrumb(QStringLiteral("Hjælp"));
    card->addHeading(QStringLiteral("Installation: farver, IP og symboler"));
    card->addHint(QStringLiteral(
        "Opslag til det praktiske: hvilke farver lederne har, hvad IP-koden betyder, og hvad "
        "symbolerne på et diagram hedder. Tryk \"Øv med kort\" for at lære det udenad."));

    // Six tabs wrap in a narrow window or with large text.
    auto* tabRow = new QWidget(card);
    auto* tabs = new FlowLayout(tabRow, 6, 6);
    tabs->setContentsMargins(0, 0, 0, 0);
    for (const std::string& id : fl::instSections) {
        QPushButton* button = makeButton(toQ(fl::instSectionTitles.at(id)), card);
        setClass(button, "tab");
        tabButtons[id] = button;
        connect(button, &QPushButton::clicked, this, [this, id] { selectSection(id); });
        tabs->addWidget(button);
    }
    card->vbox->addWidget(tabRow);

    codeRow = new QWidget(card);
    auto* row = new QHBoxLayout(codeRow);
    row->setContentsMargins(0, 6, 0, 0);
    codeEdit = new QLineEdit(codeRow);
    codeEdit->setPlaceholderText(QStringLiteral("fx IP44, IPX4 eller IP65"));
    codeEdit->setText(toQ(storedString("inst_ip", "IP44")));
    row->addWidget(new QLabel(QStringLiteral("Slå en IP-kode op"), codeRow), 0);
    row->addWidget(codeEdit, 1);
    card->vbox->addWidget(codeRow);
    // Connected after the stored code is set: storeIp calls draw(), which uses the sheet, and that
    // is still null at this point.
    connect(codeEdit, &QLineEdit::textChanged, this, &InstallPage::storeIp);

    sheet = new SheetView(this);
    // Goes in ahead of the column's last item; the stretch of 1 lets the sheet take spare height.
    column->insertWidget(column->count() - 1, sheet, 1);
    connect(sheet, &SheetView::action, this, &InstallPage::followLink);

    draw();
}

void InstallPage::draw() {
    for (const auto& [id, button] : tabButtons) {
        // A style rule that depends on a property is not re-evaluated when the property changes,
        // so the button must be repolished afterwards.
        button->setProperty("on", id == section);
        repolish(button);
    }
    codeRow->setVisible(section == "ip");
    // The provider holds copies of the section and the code, so a later change shows only after
    // another draw().
    sheet->setProvider(
        [id = section, code = toStd(codeEdit->text())] { return renderSection(id, code); });
}

void InstallPage::selectSection(const std::string& id) {
    section = id;
    fl::KeyValueStore::instance().set("inst_tab", fl::JsonValue(id));
    draw();
}

void InstallPage::storeIp() {
    fl::KeyValueStore::instance().set("inst_ip", fl::JsonValue(toStd(codeEdit->text())));
    draw();
}

// The prefixes are cut by length, 6 for "cards:" and 3 for "ip:", so "ip:IP44" puts "IP44" in the
// field. Setting the text fires textChanged, and storeIp then saves and redraws; if the field
// already holds that code, Qt sends no signal and nothing is redrawn.
void InstallPage::followLink(const QString& link) {
    if (link.startsWith(QStringLiteral("cards:")))
        openInstDeck(window, toStd(link.mid(6)));
    else if (link.startsWith(QStringLiteral("ip:")))
        codeEdit->setText(link.mid(3));
    else
        window->openLink(link);
}

// The loop-impedance table follows the decimal comma and rounding at once.
void InstallPage::onSettingsChanged() {
    draw();
}

// Palette colours, such as the border in the symbol grid, are written into the HTML, so a new
// theme needs a new rendering.
void InstallPage::onThemeChanged() {
    draw();
}

} // namespace app
