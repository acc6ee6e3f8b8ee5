#include "shell/navigation.h"

#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"

#include "core/store.h"
#include "pages/placeholder_page.h"
#include "sheet/tab_order.h"
#include "shell/keyboard_spot.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "theme/theme.h"
#include "widgets/page.h"

namespace app {

namespace {

constexpr std::size_t maxVisits = 100;

} // namespace

fl::JsonValue recentWith(const fl::JsonValue& recent, const std::string& id) {
    std::vector<std::string> ids;
    if (recent.kind == fl::JsonValue::Array)
        for (const fl::JsonValue& item : recent.arrayValue)
            ids.push_back(item.str());
    std::erase(ids, id);
    ids.insert(ids.begin(), id);
    if (ids.size() > 6)
        ids.resize(6);
    fl::JsonValue out = fl::JsonValue::makeArray();
    for (const std::string& item : ids)
        out.arrayValue.emplace_back(item);
    return out;
}

fl::JsonValue usageWith(const fl::JsonValue& usage, const std::string& key) {
    fl::JsonValue out = usage.kind == fl::JsonValue::Object ? usage : fl::JsonValue::makeObject();
    fl::JsonValue& count = out[key];
    count = fl::JsonValue(count.numberOr(0) + 1);
    return out;
}

void MainWindow::navigate(const QString& requested) {
    QString id = requested;
    std::string key = toStd(id);
    if (!fl::findFormula(key) && !fl::findSearchEntry(key)) {
        id = QStringLiteral("hjem");
        key = "hjem";
    }
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    if (!fl::pageUnlocked(key)) {
        store.set("locked_feature", fl::JsonValue(fl::lockReason(key)));
        store.set("locked_page", fl::JsonValue(key));
        id = QStringLiteral("laast");
        key = "laast";
    }

    // Opened from a page by the keyboard (Enter on a tile or a link): the keys go on in the new
    // page, not in the one that goes or nowhere.
    // So too from the search field: Enter there opens the hit, and the keys that follow (Space
    // on a flash card, a value typed) are meant for the page, not for the search.
    const QWidget* focusedBefore = QApplication::focusWidget();
    const bool keysFromSearch = focusedBefore && focusedBefore == searchField;
    const bool keysInPages =
        focusedBefore && (pageStack->isAncestorOf(focusedBefore) || keysFromSearch);
    Page* leaving = cachedPage(currentId);
    PageVisit left{currentId, leaving ? leaving->verticalScrollBar()->value() : 0,
                   keyboardSpotNow()};

    Page* page = cachedPage(id);
    if (!page) {
        page = makePage(key, this);
        if (!page) {
            id = QStringLiteral("hjem");
            key = "hjem";
            page = cachedPage(id);
            if (!page)
                page = makePage(key, this);
        }
        if (page && !cachedPage(id)) {
            pageCache[id] = page;
            pageStack->addWidget(page);
            // Only the page on screen follows at once; the others when they are shown.
            connect(this, &MainWindow::settingsChanged, page,
                    [this, page] { page->takeChange(Page::SettingsChange, onScreen(page)); });
            connect(this, &MainWindow::themeChanged, page,
                    [this, page] { page->takeChange(Page::ThemeChange, onScreen(page)); });
        }
    }

    if (id != currentId) {
        previousId = currentId;
        if (!goingBack && !currentId.isEmpty()) {
            visits.push_back(std::move(left));
            // A long day's way back stays a list, not a store of every page ever left.
            if (visits.size() > maxVisits)
                visits.erase(visits.begin());
        }
    }
    currentId = id;

    store.set("last", fl::JsonValue(key));
    const bool special = id == QLatin1String("hjem") || id == QLatin1String("laast");
    if (!special)
        store.set("recent", recentWith(store.get("recent", fl::JsonValue()), key));

    const QString title = id == QLatin1String("hjem") ? QString() : plainPageTitle(key);
    const QString appName = QCoreApplication::applicationName();
    setWindowTitle(title.isEmpty() ? appName : title + QStringLiteral(" – ") + appName);

    if (id != QLatin1String("laast")) {
        const std::string usageKey = title.isEmpty() ? "Forside" : toStd(title);
        // One lock hold: a synchronisation run subtracts sent counts from the same key.
        store.update("usage", fl::JsonValue(), [&](fl::JsonValue& usage) {
            usage = usageWith(usage, usageKey);
            return true;
        });
    }

    if (pageStack->currentWidget() != page)
        fadeIn(page);
    pageStack->setCurrentWidget(page);
    page->catchUp();
    // The page's own first control may take the keys as it is shown.
    if (keysFromSearch)
        page->setFocus(Qt::OtherFocusReason);
    page->onShown();
    page->verticalScrollBar()->setValue(0);
    if (keysInPages) {
        const QWidget* focused = QApplication::focusWidget();
        if (!focused || !page->isAncestorOf(focused) || focused == page) {
            // Laid out first, so the reading order is that of the page on screen.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QList<QWidget*> stops = tabStops(page);
            if (!stops.isEmpty())
                stops.front()->setFocus(Qt::TabFocusReason);
        }
    }
    buildNav();
    // Where the keys landed shows, however far down the page the first control stands.
    page->showFocusLater();
    emit navigated(id);
}

void MainWindow::navigateBack(const QString& target) {
    // A copy: the id may be the one of the visit taken off the way back below.
    const QString id = target;
    Page* page = cachedPage(id);
    int place = page ? page->verticalScrollBar()->value() : 0;
    std::optional<PageVisit> visit;
    if (!visits.empty() && visits.back().id == id) {
        visit = std::move(visits.back());
        visits.pop_back();
        place = visit->scroll;
    }
    {
        const QScopedValueRollback<bool> back(goingBack, visit.has_value());
        navigate(id);
    }
    if (page && cachedPage(currentId) == page)
        page->verticalScrollBar()->setValue(place);
    // The page's own first control took the keys meanwhile; they go back where they stood.
    if (visit)
        returnKeysTo(visit->keys);
}

bool MainWindow::onScreen(const Page* page) const {
    return !changesHeld && pageStack->currentWidget() == page;
}

void MainWindow::fadeIn(Page* page) {
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", page);
    animation->setDuration(170);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, page, [page, effect] {
        // A later fade may already have replaced this effect.
        if (page->graphicsEffect() == effect)
            page->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::openLink(const QString& link) {
    if (link.startsWith(QStringLiteral("go:"))) {
        navigate(link.mid(3));
    } else if (link.startsWith(QStringLiteral("gl:"))) {
        fl::KeyValueStore::instance().set("ordliste_q", fl::JsonValue(toStd(link.mid(3))));
        navigate(QStringLiteral("ordliste"));
    } else if (link.startsWith(QStringLiteral("it:"))) {
        fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue("hvad"));
        navigate(QStringLiteral("insttest"));
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Back, as in a web browser, from anywhere in the window: a text view would take Alt+Left
    // for its own history, and a control under the mouse would swallow its back button.
    const auto* widget = qobject_cast<QWidget*>(watched);
    const bool here = widget && widget->window() == this;
    // Some desktops bind Back to Backspace too; here it deletes in the field it is typed in.
    if (here && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Back) &&
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Backspace && goBack())
        return true;
    if (here && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::BackButton && goBack())
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (auto* field = qobject_cast<QLineEdit*>(watched);
            field && pageStack->isAncestorOf(field))
            lastField = field;
    } else if (event->type() == QEvent::KeyPress && watched == searchField) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down) {
            navTree->setFocus(Qt::OtherFocusReason);
            // A search is read from its first hit, which Enter would open; the home item
            // above it is no hit.
            QTreeWidgetItem* hit = searchField->text().trimmed().isEmpty() ? nullptr : firstHit();
            if (hit)
                navTree->setCurrentItem(hit);
            else if (!navTree->currentItem())
                navTree->setCurrentItem(navTree->topLevelItem(0));
            // The keys' item in sight, even where the student scrolled the tree away from it.
            if (navTree->currentItem())
                navTree->scrollToItem(navTree->currentItem());
            return true;
        }
        if (key == Qt::Key_Escape) {
            searchField->clear();
            return true;
        }
    } else if (event->type() == QEvent::Enter) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget &&
            (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) &&
            widget->cursor().shape() == Qt::ArrowCursor)
            widget->setCursor(Qt::PointingHandCursor);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Each page hears of it first: one with work in progress (a running exam) may ask, and
    // keep the window open.
    for (const auto& [id, page] : pageCache) {
        QCloseEvent asked;
        QCoreApplication::sendEvent(page, &asked);
        if (!asked.isAccepted()) {
            event->ignore();
            return;
        }
    }
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    store.set("win_geom", fl::JsonValue(saveGeometry().toBase64().toStdString()));
    store.save();
    QMainWindow::closeEvent(event);
}

} // namespace app
