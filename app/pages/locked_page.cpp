/*
 * Tells the student which function the teacher has locked and how it can come back. onShown()
 * writes the message anew at each visit from the stored feature name, the settings and whether a
 * class server is set up. The same facts decide whether the unlock button shows.
 */
#include "pages/locked_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "catalogue/feature_areas.h"

#include "core/settings.h"
#include "core/store.h"
#include "server/class_settings.h"
#include "server/server_client.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/page_host.h"
#include "widgets/stored_string.h"

namespace app {

// The page is made without a parent, so the caller has to take it over.
Page* LockedPage::create(PageHost* window) {
    return new LockedPage(window);
}

LockedPage::LockedPage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    Card* card = addCard();
    card->addCrumb(QStringLiteral("Låst område"));
    card->addHeading(QStringLiteral("Slået fra af din lærer"));
    message = card->addLabel(QString(), nullptr);
    message->setWordWrap(true);
    QHBoxLayout* row = card->addButtonRow();
    QPushButton* home = card->addButton(row, QStringLiteral("Til forsiden"), "primary");
    home->setObjectName(QStringLiteral("home"));
    connect(home, &QPushButton::clicked, this,
            [this] { window->navigate(QStringLiteral("hjem")); });
    // Without a class server no teacher can lift a stored lock; the student may.
    unlock = card->addButton(row, QStringLiteral("Fjern lærerens låse"), nullptr);
    unlock->setObjectName(QStringLiteral("unlock"));
    connect(unlock, &QPushButton::clicked, this, [this] {
        // The order matters: the stored policy goes first, so that applying the store finds no
        // locks, and the window follows last to act on the new settings.
        fl::KeyValueStore::instance().remove(policyStoreKey);
        applyStoredPolicy();
        window->applyPolicy();
    });

    // Fills the empty label and sets the button's visibility, so it must come after both are made.
    // Called from a constructor, it runs this class's own version.
    onShown();
}

void LockedPage::onShown() {
    // A missing or unknown feature name gives the general "Denne funktion" instead.
    const fl::FeatureArea* area = fl::findFeature(storedString("locked_feature", ""));
    const std::string name = area ? area->title : "Denne funktion";
    const std::string profile = fl::profileLabel(fl::settings().profile);
    const std::string profilePart = profile.empty() ? "" : " (profil: " + profile + ")";
    const bool server = ServerClient::serverSetUp();
    const std::string comesBack =
        server ? "Funktionen kommer tilbage, når læreren slår den til igen, og du trykker "
                 "»Opdatér« øverst til højre (eller genstarter programmet)."
               : "Låsen er gemt på denne computer, men der er ikke sat nogen klasseserver op, så "
                 "læreren kan ikke slå funktionen til igen herfra, og »Opdatér« kan ikke hente "
                 "nye indstillinger. Du kan selv fjerne lærerens låse med knappen herunder.";
    message->setText(toQ("<b>" + name + "</b> er slået fra" + profilePart +
                         ".<br><br>Det er din lærer, der bestemmer, hvilke dele af programmet "
                         "der er åbne – fx under en prøve. " +
                         comesBack + " Programmet er ikke i stykker."));
    // Needs both conditions: with a server the teacher decides, and without any locks there is
    // nothing to remove. The server test matches the message, which mentions the button only when
    // no server is set up.
    unlock->setVisible(!server && !fl::settings().lockedFeatures.empty());
}

} // namespace app
