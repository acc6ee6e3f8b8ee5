/*
 * Lets the user tick formulas and shows the ticked ones as one sheet that can be saved as PDF. The
 * set chosen holds the ids and decides what is shown; the handlers update it and end in draw(),
 * which stores the choice and gives the result area a new provider. Code that sets many boxes at
 * once blocks their signals, or draw() would run once for each changed box. The chooser has one
 * column per formula group, and a resize of the chooser fits their widths again.
 */
#include "reference/minform_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_names.h"
#include "core/json.h"
#include "core/quantity.h"
#include "core/store.h"
#include "pages/result_area.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_host.h"
#include "widgets/widget_helpers.h"
#include "widgets/wrap_check.h"

namespace app {

namespace {

// Ids ticked until a choice is stored under "minform". The constructor ends in draw(), which
// stores them right away.
const char* const defaultChoice[] = {"ohm", "power", "XL",   "XC",  "ZRLC",
                                     "Pac", "tfP",   "tfUY", "tfID"};

// Entries without a category are gathered under "Andet", together with any that name it
// themselves.
std::string categoryOf(const fl::FormulaEntry& entry) {
    return entry.category.empty() ? "Andet" : entry.category;
}

} // namespace

Page* MinformPage::create(PageHost* window) {
    return new MinformPage(window);
}

MinformPage::MinformPage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    fl::JsonValue stored = store.get("minform", fl::JsonValue());
    // Null means nothing has been stored yet. A choice that was cleared is an empty array instead,
    // so it stays empty and does not fall back to the defaults.
    if (stored.kind == fl::JsonValue::Null) {
        chosen.insert(std::begin(defaultChoice), std::end(defaultChoice));
    } else {
        for (const fl::JsonValue& id : stored.asArray())
            chosen.insert(id.kind == fl::JsonValue::String ? id.str() : std::string());
    }
    const fl::JsonValue options = store.get("minform_opt", fl::JsonValue());
    if (options.kind != fl::JsonValue::Null) {
        showForms = options.member("forms").boolOr(true);
        showLegend = options.member("legend").boolOr(true);
    }

    Card* card = addCard();
    card->addCrumb(QStringLiteral("Hjælp"));
    card->addHeading(QStringLiteral("Min formelsamling"));
    card->addHint(QStringLiteral("Sæt flueben ved de formler, du vil have med. Nedenfor ser du "
                                 "din formelsamling – tryk \"Hent som PDF\" for at gemme den. "
                                 "Valget huskes."));
    // The row wraps, so a narrow window still shows both options.
    auto* actionRow = new QWidget(card);
    auto* actions = new FlowLayout(actionRow, 8, 6);
    actions->setContentsMargins(0, 0, 0, 0);
    QPushButton* all = makeButton(QStringLiteral("Vælg alle"), actionRow);
    QPushButton* none = makeButton(QStringLiteral("Fravælg alle"), actionRow);
    auto* forms = new QCheckBox(QStringLiteral("Vis alle omskrivninger"), actionRow);
    // Set before the toggled signal is connected further down, since the handler calls draw() and
    // result has not been made yet.
    forms->setChecked(showForms);
    auto* legend = new QCheckBox(QStringLiteral("Forklar symbolerne"), actionRow);
    legend->setChecked(showLegend);
    actions->addWidget(all);
    actions->addWidget(none);
    actions->addWidget(forms);
    actions->addWidget(legend);
    card->vbox->addWidget(actionRow);

    auto* frame = new QScrollArea(card);
    frame->setObjectName(QStringLiteral("minformChooser"));
    frame->setWidgetResizable(true);
    frame->setMaximumHeight(380);
    setClass(frame, "framed");
    chooser = new QWidget;
    buildChooser(chooser);
    frame->setWidget(chooser);
    // Watched because fitColumns() works from the chooser's width, which changes with the window.
    chooser->installEventFilter(this);
    card->vbox->addWidget(frame);

    result = new ResultArea(window, QStringLiteral("Min formelsamling"), inner);
    result->alwaysPdf = true;
    column->insertWidget(column->count() - 1, result, 1);

    connect(all, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(none, &QPushButton::clicked, this, [this] { selectNone(); });
    connect(forms, &QCheckBox::toggled, this, [this](bool on) {
        showForms = on;
        draw();
    });
    connect(legend, &QCheckBox::toggled, this, [this](bool on) {
        showLegend = on;
        draw();
    });
    draw();
}

// Makes one column per group, with a bold box per category and its formulas below. A group in
// which no formula is unlocked gets no column. Meant to run once: formulaBoxes, categories and
// groupColumns are added to here and not cleared.
void MinformPage::buildChooser(QWidget* content) {
    auto* flow = new FlowLayout(content, 18, 10);
    flow->setContentsMargins(8, 8, 8, 8);
    // A name keeps its indices and exponents, no other markup.
    static const QRegularExpression tags(QStringLiteral("<(?!/?su[bp]>)[^>]+>"));
    for (const char* group : {fl::groupElLaere, fl::groupTrefaset, fl::groupMatematik}) {
        // A vector of pairs and not a map, so categories keep the order in which the catalogue
        // first names them. The pointers refer to the catalogue's own entries, which have to
        // outlive this grouping.
        std::vector<std::pair<std::string, std::vector<const fl::FormulaEntry*>>> byCategory;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
            if (entry.group != group || !fl::formulaUnlocked(entry))
                continue;
            const std::string category = categoryOf(entry);
            auto it = std::find_if(byCategory.begin(), byCategory.end(),
                                   [&](const auto& pair) { return pair.first == category; });
            if (it == byCategory.end())
                byCategory.push_back({category, {&entry}});
            else
                it->second.push_back(&entry);
        }
        if (byCategory.empty())
            continue;

        auto* columnWidget = new QWidget(content);
        auto* columnLayout = new QVBoxLayout(columnWidget);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(4);
        auto* heading = new QLabel(toQ(group), columnWidget);
        setClass(heading, "sh");
        columnLayout->addWidget(heading);
        auto* list = new QWidget(columnWidget);
        auto* listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(1);
        columnLayout->addWidget(list);

        for (const auto& [name, entries] : byCategory) {
            Category category;
            category.box = new QCheckBox(toQ(name), list);
            QFont bold = category.box->font();
            bold.setWeight(QFont::Bold);
            category.box->setFont(bold);
            listLayout->addWidget(category.box);
            for (const fl::FormulaEntry* entry : entries) {
                // The whole name, over more lines where the column is narrow.
                auto* row = new WrapCheck(toQ(fl::subscripts(entry->title)).remove(tags), list);
                row->layout()->setContentsMargins(18, 0, 0, 0);
                QCheckBox* box = row->box;
                // Comes before the connect below: a signal now would reach draw() before result
                // has been made.
                box->setChecked(chosen.count(entry->id) > 0);
                listLayout->addWidget(row);
                formulaBoxes[entry->id] = box;
                category.ids.push_back(entry->id);
                category.members.push_back(box);
                const std::string id = entry->id;
                // The place this category will get when it is added at the end of the round. The
                // handlers keep the index and not a pointer, because categories may move its
                // elements as it grows.
                const std::size_t index = categories.size();
                connect(box, &QCheckBox::toggled, this, [this, id, index](bool on) {
                    if (on)
                        chosen.insert(id);
                    else
                        chosen.erase(id);
                    updateCategoryBox(categories[index].box, categories[index].members);
                    draw();
                });
            }
            updateCategoryBox(category.box, category.members);
            const std::size_t index = categories.size();
            connect(category.box, &QCheckBox::clicked, this, [this, index](bool on) {
                const Category& cat = categories[index];
                for (std::size_t i = 0; i < cat.ids.size(); ++i) {
                    if (on)
                        chosen.insert(cat.ids[i]);
                    else
                        chosen.erase(cat.ids[i]);
                    // Without the block each changed box would run its own toggled handler: ten
                    // formulas would mean ten extra calls of draw(), each storing the choice.
                    const QSignalBlocker block(cat.members[i]);
                    cat.members[i]->setChecked(on);
                }
                draw();
            });
            categories.push_back(std::move(category));
        }
        listLayout->addStretch(1);
        flow->addWidget(columnWidget);
        // A short column stands at the top beside a long one.
        flow->setAlignment(columnWidget, Qt::AlignTop);
        groupColumns.push_back(columnWidget);
    }
}

void MinformPage::fitColumns() {
    // Also guards the clamp below, which needs an upper bound of at least 1.
    if (groupColumns.empty())
        return;
    // As many columns side by side as keep about thirty characters a line, sharing the width.
    constexpr int spacing = 18;
    // The spacing must equal the first gap given to FlowLayout in buildChooser(); the margins are
    // read from the layout itself.
    const QMargins margins = chooser->layout()->contentsMargins();
    const int room = chooser->width() - margins.left() - margins.right();
    const int least = 30 * chooser->fontMetrics().averageCharWidth();
    // One spacing is added above and below the line because n columns have n - 1 gaps. With room
    // 684 and least 210: (684 + 18) / 228 gives 3 columns, each (684 - 36) / 3 = 216 wide. With
    // room 150 the division gives 0, the clamp makes it 1, and the column keeps 210.
    const int count = std::clamp((room + spacing) / (least + spacing), 1, int(groupColumns.size()));
    const int width = std::max(least, (room - spacing * (count - 1)) / count);
    // Columns that already fit are left alone, since setting a width asks for a new layout and
    // this runs from a resize event.
    for (QWidget* column : groupColumns)
        if (column->width() != width || column->minimumWidth() != width)
            column->setFixedWidth(width);
}

bool MinformPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chooser && event->type() == QEvent::Resize)
        fitColumns();
    return Page::eventFilter(watched, event);
}

void MinformPage::selectAll() {
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
        if (fl::formulaUnlocked(entry))
            chosen.insert(entry.id);
    syncChecks();
    draw();
}

void MinformPage::selectNone() {
    chosen.clear();
    syncChecks();
    draw();
}

// Brings the boxes in line with chosen, silently; the callers draw once afterwards. The category
// boxes come last because they count the ticked members.
void MinformPage::syncChecks() {
    for (const auto& [id, box] : formulaBoxes) {
        const QSignalBlocker block(box);
        box->setChecked(chosen.count(id) > 0);
    }
    for (const Category& category : categories)
        updateCategoryBox(category.box, category.members);
}

void MinformPage::updateCategoryBox(QCheckBox* box, const std::vector<QCheckBox*>& members) {
    const auto checked = std::count_if(members.begin(), members.end(),
                                       [](QCheckBox* member) { return member->isChecked(); });
    const QSignalBlocker block(box);
    box->setTristate(true);
    // Of five members, 5 ticked gives a full tick, 2 a partial one and 0 none. An empty list would
    // count as full, but buildChooser() makes no category without a formula.
    box->setCheckState(checked == static_cast<long>(members.size()) ? Qt::Checked
                       : checked > 0                                ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
}

// Has to follow each change of chosen or the two options: it both stores them and copies them into
// the provider, which does not see later changes to the members.
void MinformPage::draw() {
    fl::JsonValue ids = fl::JsonValue::makeArray();
    for (const std::string& id : chosen)
        ids.asArray().emplace_back(id);
    fl::JsonValue options = fl::JsonValue::makeObject();
    options["forms"] = showForms;
    options["legend"] = showLegend;
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    store.set("minform", ids);
    store.set("minform_opt", options);
    result->setProvider([set = chosen, forms = showForms, legend = showLegend] {
        return renderSheet(set, forms, legend);
    });
}

void MinformPage::onSettingsChanged() {
    draw();
}

void MinformPage::onThemeChanged() {
    // A new text size changes how much a column line holds.
    fitColumns();
    draw();
}

} // namespace app
