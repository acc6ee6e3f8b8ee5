#include "shell/nav_tree.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/nav_menu.h"
#include "catalogue/search_index.h"
#include "catalogue/search_query.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/store.h"
#include "shell/main_window.h"
#include "theme/theme.h"

namespace app {

namespace {

const QString sectionPrefix = QStringLiteral("sec:");
// The heading over the formulas a search finds; it is not a menu section and is never stored.
const QString formulaSectionId = QStringLiteral("formler");

QString itemKey(const QTreeWidgetItem* item) {
    return item->data(0, Qt::UserRole).toString();
}

QString arrow(bool open) {
    return open ? QStringLiteral("▾") : QStringLiteral("▸");
}

// Qt paints a row's item style (its focus ring too) into the indentation left of a page as
// well, where the section's colour covers it all but the anti-aliased edge that a fractional
// scale puts half a pixel above the row: a stray line beside the focused page. A row paints
// within its item's own rectangle.
class NavTreeWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        int depth = 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        QRect own = option.rect;
        own.setLeft(own.left() + depth * indentation());
        painter->save();
        painter->setClipRect(own, Qt::IntersectClip);
        QTreeWidget::drawRow(painter, option, index);
        painter->restore();
    }
};

} // namespace

// Section headings: small spaced capitals in the muted colour, with the open/closed arrow.
QTreeWidgetItem* navSectionItem(QTreeWidget* tree, const fl::NavSection& section) {
    auto* item = new QTreeWidgetItem(tree);
    item->setText(0, toQ(section.title).toUpper());
    item->setData(0, Qt::UserRole, sectionPrefix + toQ(section.id));
    // Selecting a heading would leave it marked like a page.
    item->setFlags(Qt::ItemIsEnabled);
    // The tree's own pt sizes follow the text size through the style sheet; these follow too.
    QFont title;
    title.setPointSizeF(8.5 * textScale());
    title.setWeight(QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    item->setFont(0, title);
    QFont arrowFont;
    arrowFont.setPointSizeF(10.5 * textScale());
    item->setFont(1, arrowFont);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    const QBrush muted(toColor(fl::palette().muted));
    item->setForeground(0, muted);
    item->setForeground(1, muted);
    item->setSizeHint(0, QSize(0, 32));
    return item;
}

QTreeWidgetItem* navPageItem(QTreeWidgetItem* heading, const QString& label, const QString& id) {
    auto* page = new QTreeWidgetItem(heading);
    page->setText(0, label);
    page->setData(0, Qt::UserRole, id);
    page->setFirstColumnSpanned(true);
    // The column is narrow: long titles are cut, the tip shows them whole.
    page->setToolTip(0, label);
    return page;
}

std::map<QString, bool> navOpenFrom(const fl::JsonValue& stored) {
    std::map<QString, bool> open = {
        {QStringLiteral("n_tools"), true},
        {QStringLiteral("n_ov"), true},
        {QStringLiteral("n_help"), true},
    };
    if (stored.kind == fl::JsonValue::Object)
        for (const auto& [id, value] : stored.objectValue)
            open[toQ(id)] = value.kind == fl::JsonValue::Bool && value.boolValue;
    return open;
}

std::string navLabel(const std::string& sectionId, const std::string& title) {
    std::string label = fl::subscripts(title);
    if (sectionId != "n_dc" && sectionId != "n_ac")
        return label;
    for (const std::string_view ending :
         {" – jævnstrøm", ", jævnstrøm", " – vekselstrøm", ", vekselstrøm"})
        if (label.ends_with(ending))
            label.resize(label.size() - ending.size());
    return label;
}

void MainWindow::buildNavColumn(QVBoxLayout* column) {
    searchField = new QLineEdit(navColumn);
    searchField->setObjectName(QStringLiteral("navSearch"));
    searchField->setPlaceholderText(QStringLiteral("Søg i formler…  (Ctrl+F)"));
    searchField->setToolTip(
        QStringLiteral("Søg i formler og værktøjer (Ctrl+F). Enter åbner første hit."));
    searchField->setClearButtonEnabled(true);
    column->addWidget(searchField, 0);

    navTree = makeNavTree(navColumn);
    navTree->setObjectName(QStringLiteral("navTree"));
    column->addWidget(navTree, 1);
}

QTreeWidget* makeNavTree(QWidget* parent) {
    auto* tree = new NavTreeWidget(parent);
    setUpNavTree(tree);
    return tree;
}

void setUpNavTree(QTreeWidget* tree) {
    tree->setHeaderHidden(true);
    tree->setIndentation(4);
    tree->setRootIsDecorated(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setAnimated(true);
    tree->setCursor(Qt::PointingHandCursor);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setColumnCount(2);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    tree->setColumnWidth(1, 22);
}

void MainWindow::wireNav() {
    expandedSections = navOpenFrom(fl::KeyValueStore::instance().get("navOpen", fl::JsonValue()));

    connect(searchField, &QLineEdit::textChanged, this, [this] {
        buildNav();
        // New hits are read from the top.
        navTree->scrollToTop();
    });
    connect(navTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit navTree->itemClicked(item, 0); });
    connect(navTree, &QTreeWidget::itemClicked, this, &MainWindow::navItemClicked);
    // A changed policy or text size changes what the tree lists and how big its headings are;
    // a theme switch changes the headings' colour.
    connect(this, &MainWindow::settingsChanged, this, &MainWindow::buildNav);
    connect(this, &MainWindow::themeChanged, this, &MainWindow::buildNav);

    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        searchField->setFocus(Qt::OtherFocusReason);
        searchField->selectAll();
    });
    connect(searchField, &QLineEdit::returnPressed, this, &MainWindow::openFirstHit);
    searchField->installEventFilter(this);

    buildNav();
}

void MainWindow::buildNav() {
    const std::string typed = toStd(searchField->text());
    const fl::SearchQuery needle = fl::searchQuery(typed);
    // Every page switch rebuilds the tree; the list should not jump back to its top.
    const int scrolled = navTree->verticalScrollBar()->value();
    // The keyboard's place in the tree (the item Enter opened, say) outlives the rebuild, so
    // its mark stays where the keys stand.
    const QString keyed = navTree->currentItem() ? itemKey(navTree->currentItem()) : QString();
    // Opening and closing are animated for clicks, not for a rebuild.
    navTree->setAnimated(false);
    navTree->clear();
    QTreeWidgetItem* shown = nullptr; // the current page's item

    auto* home = new QTreeWidgetItem(navTree);
    home->setText(0, QStringLiteral("⌂ Forside"));
    home->setData(0, Qt::UserRole, QStringLiteral("hjem"));
    QFont bold;
    bold.setWeight(QFont::Bold);
    home->setFont(0, bold);
    home->setFirstColumnSpanned(true);

    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    // A search lists the sections, and the pages in each, by how closely they hold the query,
    // so the first item, which Enter opens, is what the student named; formulas follow pages of
    // the same rank.
    struct Entry {
        fl::SearchRank rank;
        QString label, id;
    };
    struct Group {
        fl::NavSection section;
        bool formulas = false;
        std::vector<Entry> entries;
    };
    const auto entryBefore = [](const Entry& a, const Entry& b) { return a.rank.before(b.rank); };
    const auto groupBefore = [](const Group& a, const Group& b) {
        const fl::SearchRank& x = a.entries.front().rank;
        const fl::SearchRank& y = b.entries.front().rank;
        if (x.allInName != y.allInName || x.fit != y.fit || x.named != y.named)
            return x.before(y);
        if (a.formulas != b.formulas)
            return b.formulas;
        return x.before(y);
    };
    std::vector<Group> groups;
    for (const fl::NavSection& section : fl::navMenu()) {
        Group group{section, false, {}};
        for (const std::string& id : section.pageIds) {
            const fl::SearchEntry* entry = fl::findSearchEntry(id);
            if (!entry || !fl::pageUnlocked(id))
                continue;
            fl::SearchRank rank;
            if (!needle.empty()) {
                rank = fl::pageRank(*entry, needle);
                if (!rank.hit())
                    continue;
            }
            group.entries.push_back(
                {rank, toQ(navLabel(section.id, entry->title)).remove(tag), toQ(id)});
        }
        if (!group.entries.empty())
            groups.push_back(std::move(group));
    }
    // Below the pages, the formulas the search finds.
    Group found{{toStd(formulaSectionId), "Formler", {}}, true, {}};
    for (const fl::FormulaEntry* formula : fl::searchFormulas(typed))
        found.entries.push_back({fl::formulaRank(*formula, needle),
                                 toQ(fl::subscripts(formula->title)).remove(tag),
                                 toQ(formula->id)});
    if (!found.entries.empty())
        groups.push_back(std::move(found));
    if (!needle.empty()) {
        for (Group& group : groups)
            std::stable_sort(group.entries.begin(), group.entries.end(), entryBefore);
        std::stable_sort(groups.begin(), groups.end(), groupBefore);
    }

    for (const Group& group : groups) {
        const QString sectionId = toQ(group.section.id);
        bool open = true;
        if (!group.formulas) {
            const bool holdsCurrent =
                std::any_of(group.entries.begin(), group.entries.end(),
                            [&](const Entry& e) { return e.id == currentId; });
            if (holdsCurrent)
                expandedSections[sectionId] = true;
            open = !needle.empty() || expandedSections[sectionId];
        }
        QTreeWidgetItem* heading = navSectionItem(navTree, group.section);
        heading->setText(1, arrow(open));
        for (const Entry& entry : group.entries)
            if (QTreeWidgetItem* page = navPageItem(heading, entry.label, entry.id);
                entry.id == currentId) {
                page->setSelected(true);
                shown = page;
            }
        heading->setExpanded(open);
    }
    if (currentId == QLatin1String("hjem")) {
        home->setSelected(true);
        shown = home;
    }

    if (!keyed.isEmpty())
        for (QTreeWidgetItemIterator it(navTree); *it; ++it)
            if (itemKey(*it) == keyed) {
                navTree->setCurrentItem(*it, 0, QItemSelectionModel::NoUpdate);
                break;
            }
    navTree->setAnimated(true);
    navTree->verticalScrollBar()->setValue(scrolled);
    if (shown)
        navTree->scrollToItem(shown);
}

void MainWindow::navItemClicked(QTreeWidgetItem* item, int) {
    if (!item)
        return;
    const QString key = itemKey(item);
    if (key.startsWith(sectionPrefix)) {
        const bool open = !item->isExpanded();
        item->setExpanded(open);
        item->setText(1, arrow(open));
        if (key == sectionPrefix + formulaSectionId)
            return;
        expandedSections[key.mid(sectionPrefix.size())] = open;
        fl::JsonValue stored = fl::JsonValue::makeObject();
        for (const auto& [id, on] : expandedSections)
            stored[toStd(id)] = fl::JsonValue(on);
        fl::KeyValueStore::instance().set("navOpen", stored);
    } else if (!key.isEmpty()) {
        navigate(key);
    }
}

QTreeWidgetItem* MainWindow::firstHit() const {
    const bool searching = !searchField->text().trimmed().isEmpty();
    for (QTreeWidgetItemIterator it(navTree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QString key = itemKey(item);
        if (key.isEmpty() || key.startsWith(sectionPrefix))
            continue;
        if (searching && key == QLatin1String("hjem"))
            continue;
        if (item->isHidden() || !(item->flags() & Qt::ItemIsSelectable))
            continue;
        return item;
    }
    return nullptr;
}

void MainWindow::openFirstHit() {
    if (const QTreeWidgetItem* hit = firstHit())
        navigate(itemKey(hit));
    else if (!searchField->text().trimmed().isEmpty())
        navigate(QStringLiteral("hjem"));
}

} // namespace app
