#include "pages/home_page.h"

#include <algorithm>

#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pages/home_sheet.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/route_links.h"

namespace app {

HomePage::HomePage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    Card* card = addCard();
    card->addHeading(QStringLiteral("Ampelora"));
    card->addHint(QStringLiteral("Formelsamling, lommeregner og opgavehjælper til el-faget. Vælg "
                                 "herunder, eller brug menuen til venstre."));

    searchField = new QLineEdit(card);
    searchField->setObjectName(QStringLiteral("homeSearch"));
    searchField->setPlaceholderText(
        QStringLiteral("Søg efter en formel, et værktøj, et ord i ordlisten eller en test – fx "
                       "“spændingsfald”, “stjerne”, “RCD”"));
    // Large text or a narrow window cuts the placeholder short; the tooltip keeps it whole.
    searchField->setToolTip(searchField->placeholderText());
    searchField->setClearButtonEnabled(true);
    card->vbox->addWidget(searchField);

    // The hits view grows with its chips; the frame around it follows up to 160 px and
    // scrolls beyond.
    hitsFrame = new QScrollArea(card);
    hitsFrame->setObjectName(QStringLiteral("homeHitsFrame"));
    hitsFrame->setWidgetResizable(true);
    hitsFrame->setFrameShape(QFrame::NoFrame);
    hitsFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hitsFrame->setMaximumHeight(160);
    resultsView = new SheetView(hitsFrame);
    resultsView->setObjectName(QStringLiteral("homeHits"));
    hitsFrame->setWidget(resultsView);
    resultsView->installEventFilter(this);
    hitsFrame->hide();
    card->vbox->addWidget(hitsFrame);
    routeLinks(resultsView, window);

    tilesView = new SheetView(inner);
    tilesView->setObjectName(QStringLiteral("homeTiles"));
    column->insertWidget(column->count() - 1, tilesView, 1);
    routeLinks(tilesView, window);

    connect(searchField, &QLineEdit::textChanged, this, &HomePage::search);
    connect(searchField, &QLineEdit::returnPressed, this, &HomePage::openFirstHit);
    render();
}

bool HomePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == resultsView && event->type() == QEvent::Resize)
        hitsFrame->setFixedHeight(std::min(160, resultsView->height()));
    return Page::eventFilter(watched, event);
}

void HomePage::onShown() {
    render();
    searchField->setFocus(Qt::OtherFocusReason);
}

void HomePage::onSettingsChanged() {
    render();
    // A changed policy can open or close what the hits list.
    search();
}

void HomePage::onThemeChanged() {
    render();
    // The hit chips are coloured by the sheet's style, which the theme just replaced.
    search();
}

void HomePage::onSettingsAndThemeChanged() {
    // Either alone lays out the tiles and the hits anew; both need it only once.
    onThemeChanged();
}

void HomePage::render() {
    tilesView->setProvider(homeTilesHtml);
}

void HomePage::search() {
    firstHit.clear();
    if (searchField->text().trimmed().isEmpty()) {
        hitsFrame->hide();
        return;
    }
    const std::vector<HomeHit> hits = homeSearch(searchField->text());
    if (!hits.empty())
        firstHit = toQ(hits.front().id);
    resultsView->setContent(SheetContent{homeHitsHtml(hits), {}});
    hitsFrame->show();
}

void HomePage::openFirstHit() {
    if (firstHit.isEmpty())
        return;
    if (firstHit.startsWith(QLatin1String("gl:")) || firstHit.startsWith(QLatin1String("it:")))
        window->openLink(firstHit);
    else
        window->navigate(firstHit);
}

} // namespace app
