#include "pages/locked_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "catalogue/feature_areas.h"

#include "core/settings.h"
#include "shell/main_window.h"
#include "shell/stored_string.h"
#include "theme/theme.h"
#include "widgets/card.h"

namespace app {

Page* LockedPage::create(MainWindow* window) {
    return new LockedPage(window);
}

LockedPage::LockedPage(MainWindow* mainWindow) : Page(nullptr), window(mainWindow) {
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

    onShown();
}

void LockedPage::onShown() {
    const fl::FeatureArea* area = fl::findFeature(storedString("locked_feature", ""));
    const std::string name = area ? area->title : "Denne funktion";
    const std::string profile = fl::profileLabel(fl::settings().profile);
    const std::string profilePart = profile.empty() ? "" : " (profil: " + profile + ")";
    message->setText(toQ(
        "<b>" + name + "</b> er slået fra" + profilePart +
        ".<br><br>Det er din lærer, der bestemmer, hvilke dele af programmet der er åbne – fx "
        "under en prøve. Funktionen kommer tilbage, når læreren slår den til igen, og du "
        "trykker »Opdatér« øverst til højre (eller genstarter programmet). Programmet er ikke i "
        "stykker."));
}

} // namespace app
