#include "reference/finder_page.h"

#include <utility>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/formula_groups.h"
#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"
#include "sheet/sheet_keys.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_host.h"
#include "widgets/stored_string.h"
#include "widgets/widget_helpers.h"

namespace app {

Page* FinderPage::create(PageHost* window) {
    return new FinderPage(
        window, "finder", QStringLiteral("Hjælp"), QStringLiteral("Formelfinder"),
        QStringLiteral("Klik dig frem til dit emne – fx Jævnstrøm → Ohms lov og effekt. Så får "
                       "du alle formlerne til emnet samlet ét sted med omskrivninger og "
                       "symbolforklaring, og de værktøjer, der kan regne det for dig. Klik på en "
                       "formel for at åbne dens udregner."),
        false);
}

Page* FinderPage::createUdregnere(PageHost* window) {
    return new FinderPage(
        window, "udregnere", QStringLiteral("Udregnere"), QStringLiteral("Udregnere"),
        QStringLiteral("Alle programmets udregnere, ordnet efter emne. Klik dig frem til dit "
                       "emne, og vælg en udregner. Skriv de værdier, du kender, og lad den, du vil "
                       "finde, stå tom – så regner programmet den ud trin for trin."),
        true);
}

FinderPage::FinderPage(PageHost* mainWindow, std::string pageKey, const QString& crumb,
                       const QString& title, const QString& intro, bool onlyCalculators)
    : Page(nullptr), window(mainWindow), key(std::move(pageKey)), calculatorsOnly(onlyCalculators) {
    path = storedString(key + "_path", "");
    // A level that is gone shows the root; the stored text stays until the user moves.
    if (!fl::findFormulaGroup(path))
        path.clear();

    Card* card = addCard();
    card->addCrumb(crumb);
    card->addHeading(title);
    card->addHint(intro);
    card->addHint(linkKeysHint());
    chipBox = new QWidget(card);
    chipBox->setObjectName(QStringLiteral("finderCrumbs"));
    chips = new FlowLayout(chipBox, 6, 6);
    chips->setContentsMargins(0, 0, 0, 0);
    card->vbox->addWidget(chipBox);

    view = new SheetView(inner);
    view->setObjectName(QStringLiteral("finderSheet"));
    column->insertWidget(column->count() - 1, view, 1);
    connect(view, &SheetView::action, this, &FinderPage::followLink);

    draw();
}

void FinderPage::draw() {
    // A chip used by the keyboard goes with the redraw: the focus stays at its place.
    const int focused = focusPlace(chipBox);
    while (QLayoutItem* item = chips->takeAt(0)) {
        // The chip that was clicked is still in its signal: delete it later.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const std::vector<std::string> steps =
        path.empty() ? std::vector<std::string>{} : fl::split(path, '/');
    const auto addCrumbChip = [this](const QString& text, const std::string& target, bool sel) {
        QPushButton* chip = makeChip(text, chipBox, true);
        chip->setProperty("sel", sel);
        repolish(chip);
        if (sel) {
            // The level shown says where the student stands; it leads nowhere, so it is no
            // stop for the keys and no link for the pointer.
            chip->setFocusPolicy(Qt::NoFocus);
            chip->setCursor(Qt::ArrowCursor);
        } else {
            connect(chip, &QPushButton::clicked, this, [this, target] { goUpTo(target); });
        }
        chips->addWidget(chip);
    };
    addCrumbChip(QStringLiteral("Alle emner"), "", steps.empty());
    std::string prefix;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        prefix += (i ? "/" : "") + steps[i];
        const fl::FormulaGroup* group = fl::findFormulaGroup(prefix);
        addCrumbChip(QStringLiteral("›  ") + toQ(group ? group->title : steps[i]), prefix,
                     i + 1 == steps.size());
    }
    if (!steps.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        QPushButton* back = makeButton(QStringLiteral("← Tilbage"), chipBox);
        back->setObjectName(QStringLiteral("finderBack"));
        connect(back, &QPushButton::clicked, this, [this, parent] { goUpTo(parent); });
        chips->addWidget(back);
    }
    focusPlaceAgain(chipBox, focused);

    const std::string shownPath = path;
    const bool onlyCalculators = calculatorsOnly;
    view->setProvider(
        [shownPath, onlyCalculators] { return renderTopic(shownPath, onlyCalculators); });
}

void FinderPage::setPath(const std::string& newPath) {
    if (!fl::findFormulaGroup(newPath))
        return;
    path = newPath;
    fl::KeyValueStore::instance().set(key + "_path", fl::JsonValue(path));
    draw();
}

void FinderPage::goUpTo(const std::string& target) {
    const std::string left = path;
    bool keysOnSheet = view->hasFocus();
    const bool keysOnCrumbs = focusPlace(chipBox) >= 0;
    setPath(target);
    // At the top the row holds no link left for the keys: they go on to the sheet.
    if (keysOnCrumbs && !chipBox->isAncestorOf(QApplication::focusWidget())) {
        passFocusTo(view);
        keysOnSheet = view->hasFocus();
    }
    if (!keysOnSheet || path == left || !(target.empty() || left.starts_with(target + '/')))
        return;
    // The tile of the next level down on the way to where the keys were.
    const std::size_t end = left.find('/', target.empty() ? 0 : target.size() + 1);
    const QString href = QStringLiteral("fm:") + toQ(left.substr(0, end));
    settleThen([this, href] {
        if (!view->hasFocus())
            return;
        // Again once the sheet has its height, where the tile then stands.
        if (!view->textCursor().hasSelection())
            view->enterLinkTo(href);
        else
            revealFocusedLink(view);
    });
}

void FinderPage::followLink(const QString& link) {
    if (link.startsWith(QLatin1String("fm:"))) {
        const std::string before = path;
        setPath(toStd(link.mid(3)));
        // A new level is read from its head, as a new page: the crumbs say where it is.
        // Opened by the keys, they stand on its first link, which the next Enter opens, with
        // the crumbs above it: a frame round the whole sheet would mark where Enter does nothing.
        if (path != before && view->hasFocus()) {
            revealLater(chipBox);
            settleThen([this] {
                if (view->hasFocus() && !view->textCursor().hasSelection())
                    view->enterLink(true);
            });
        } else if (path != before) {
            revealLater(chipBox->parentWidget());
        }
    } else
        window->openLink(link);
}

void FinderPage::onThemeChanged() {
    draw();
}

} // namespace app
