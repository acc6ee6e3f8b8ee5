#include "learn/statistik_page.h"

#include <exception>

#include <QPointer>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn/progress/stats_page.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "widgets/page_dialogs.h"

namespace app {

Page* StatistikPage::create(MainWindow* window) {
    return new StatistikPage(window);
}

StatistikPage::StatistikPage(MainWindow* window) : Page(nullptr), mainWindow(window) {
    sheetView = new SheetView(inner);
    sheetView->setObjectName(QStringLiteral("stats"));
    column->insertWidget(column->count() - 1, sheetView, 1);
    connect(sheetView, &SheetView::action, this, [this](const QString& href) { handleLink(href); });
}

void StatistikPage::render() {
    sheetView->setProvider([] {
        const fl::JsonValue on = fl::KeyValueStore::instance().get("class_stats", fl::JsonValue());
        std::string notice;
        if (on.kind == fl::JsonValue::Bool && on.boolValue)
            notice = fl::msgBox(
                "<b>Klassestatistik er slået til af din lærer.</b> Dine samlede tal pr. emne "
                "(antal rigtige og antal opgaver) og dit eksamensgennemsnit sendes til lærersiden "
                "under et tilfældigt id – uden navn. Læreren ser kun klassens samlede tal.",
                false);
        return notice + fl::statsPageHtml();
    });
}

void StatistikPage::handleLink(const QString& href) {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    if (href.startsWith(QStringLiteral("go:"))) {
        mainWindow->navigate(href.mid(3));
    } else if (href.startsWith(QStringLiteral("ov:"))) {
        const std::string key = href.mid(3).toStdString();
        if (key.rfind("tekst:", 0) == 0) {
            store.set("tx_tpl", key.substr(6));
            mainWindow->navigate(QStringLiteral("tekstopgaver"));
        } else {
            store.set("ov_cat", key);
            mainWindow->navigate(QStringLiteral("ovelser"));
        }
    } else if (href == QStringLiteral("act:streset")) {
        // The main window holds dropping pages back while the question is open; the guard is
        // for whatever else might delete the page meanwhile.
        QPointer<StatistikPage> self(this);
        const bool yes = askYesNo(this, QStringLiteral("Nulstil"),
                                  QStringLiteral("Vil du slette al din statistik? Det kan ikke "
                                                 "fortrydes."));
        if (!self || !yes)
            return;
        try {
            fl::resetStats();
        } catch (const std::exception&) {
            // The statistics stay as they were; the sheet shows them as they are.
        }
        render();
    }
}

void StatistikPage::onShown() {
    render();
}

void StatistikPage::onThemeChanged() {
    render();
}

} // namespace app
