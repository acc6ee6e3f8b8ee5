/*
 * Shows the glossary by combining two inputs, the current topic and the search text, into a
 * provider that the sheet view draws from. Typing only sets a new provider, while choosing a topic
 * also stores it and rebuilds the chips, whose counts and marking come from the catalogue and the
 * current topic. Links clicked in the sheet come back here and either change the topic or go on to
 * the host. A term left in the store by another page enters through the search field and then
 * takes the same path as typing.
 */
#include "reference/ordliste_page.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/case_fold.h"
#include "core/store.h"
#include "core/text_util.h"
#include "reference/glossary_search.h"
#include "reference/ordliste.h"
#include "sheet/sheet_keys.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_host.h"
#include "widgets/stored_string.h"
#include "widgets/widget_helpers.h"

namespace app {

Page* OrdlistePage::create(PageHost* window) {
    return new OrdlistePage(window);
}

OrdlistePage::OrdlistePage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    // Must come before buildTopics() and draw(), which both read the topic.
    topic = storedString("ordliste_sec", "");

    Card* card = addCard();
    card->addCrumb(QStringLiteral("Hjælp"));
    card->addHeading(QStringLiteral("Ordliste"));
    card->addHint(QStringLiteral(
        "Forklaringer af begreberne i el-lære – med symbol, enhed, formel og tegning, ordnet "
        "efter de samme emner som Udregnere. Vælg et emne, eller søg på tværs af dem alle. Klik "
        "på et link under et ord for at regne med det."));
    card->addHint(linkKeysHint());
    search = new QLineEdit(card);
    search->setObjectName(QStringLiteral("ordlisteSearch"));
    search->setPlaceholderText(QStringLiteral("Søg i ordlisten…"));
    search->setClearButtonEnabled(true);
    card->vbox->addWidget(search);
    chipBox = new QWidget(card);
    chipBox->setObjectName(QStringLiteral("ordlisteTopics"));
    chips = new FlowLayout(chipBox, 6, 6);
    chips->setContentsMargins(0, 0, 0, 0);
    card->vbox->addWidget(chipBox);

    view = new SheetView(inner);
    view->setObjectName(QStringLiteral("ordlisteSheet"));
    // Goes in before the column's last item: with a count of 2 the index is 1, between the two.
    column->insertWidget(column->count() - 1, view, 1);

    connect(search, &QLineEdit::textChanged, this, [this] { draw(); });
    connect(view, &SheetView::action, this, &OrdlistePage::followLink);

    buildTopics();
    draw();
}

void OrdlistePage::buildTopics() {
    // takeAt() hands over the layout item and gives null once the layout is empty, which ends the
    // loop. Deleting the item does not delete its chip, so the two are disposed of separately.
    while (QLayoutItem* item = chips->takeAt(0)) {
        // The clicked chip is still handling its signal: delete it later.
        if (QWidget* chip = item->widget()) {
            // Until the event loop deletes it, the old chip is still a child of chipBox and would
            // show among the new ones.
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    // A vector searched in order, not a map, keeps the topics in order of first appearance:
    // allowed entries B, A, B give B 2, A 1 and a total of 3.
    std::vector<std::pair<std::string, int>> tally;
    int total = 0;
    for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue()) {
        if (!entry.allowed())
            continue;
        ++total;
        auto it = std::find_if(tally.begin(), tally.end(),
                               [&](const auto& pair) { return pair.first == entry.topic; });
        if (it == tally.end())
            tally.emplace_back(entry.topic, 1);
        else
            ++it->second;
    }
    addTopicChip(QStringLiteral("Alle emner  ") + QString::number(total), "", topic.empty());
    for (const auto& [name, count] : tally)
        addTopicChip(toQ(name) + QStringLiteral("  ") + QString::number(count), name,
                     name == topic);
}

void OrdlistePage::addTopicChip(const QString& label, const std::string& chipTopic, bool selected) {
    QPushButton* chip = makeChip(label, chipBox, true);
    // Qt does not apply property-based style rules again when a property changes, hence the
    // repolish.
    chip->setProperty("sel", selected);
    repolish(chip);
    // The topic is captured by value, because the caller's string is gone by the time of a click.
    connect(chip, &QPushButton::clicked, this, [this, chipTopic] { selectTopic(chipTopic); });
    chips->addWidget(chip);
}

void OrdlistePage::selectTopic(const std::string& newTopic) {
    topic = newTopic;
    fl::KeyValueStore::instance().set("ordliste_sec", fl::JsonValue(topic));
    buildTopics();
    draw();
    // The used chip went with the rebuild: its successor keeps the keyboard's place.
    for (int i = 0; i < chips->count(); ++i)
        if (QWidget* chip = chips->itemAt(i)->widget(); chip && chip->property("sel").toBool())
            passFocusTo(chip);
}

void OrdlistePage::draw() {
    // The provider gets its own copies, so later changes to the field or topic have no effect
    // until draw() sets a new one.
    const std::string query = fl::foldCase(fl::trim(toStd(search->text())));
    const std::string shownTopic = topic;
    view->setProvider([query, shownTopic] { return glossarySearch(query, shownTopic); });
}

void OrdlistePage::followLink(const QString& link) {
    // The prefix is four characters long, hence mid(4). Nothing after it gives the empty topic,
    // which means all.
    if (link.startsWith(QLatin1String("gls:")))
        selectTopic(toStd(link.mid(4)));
    else
        window->openLink(link);
}

void OrdlistePage::onShown() {
    const std::string term = storedString("ordliste_q", "");
    if (term.empty())
        return;
    // Cleared so that the next showing does not repeat the search. setText() then redraws through
    // textChanged.
    fl::KeyValueStore::instance().set("ordliste_q", fl::JsonValue(""));
    search->setText(toQ(term));
}

void OrdlistePage::onThemeChanged() {
    buildTopics();
    draw();
}

} // namespace app
