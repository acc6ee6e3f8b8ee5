#include "learn/statistik_page.h"

#include <exception>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "learn/practice_stats.h"
#include "learn/progress/exam_history.h"
#include "learn/progress/stats_page.h"
#include "learn/topics.h"
#include "server/server_client.h"
#include "sheet/sheet_view.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/widget_helpers.h"

namespace app {

Page* StatistikPage::create(PageHost* window) {
    return new StatistikPage(window);
}

StatistikPage::StatistikPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    sheetView = new SheetView(inner);
    sheetView->setObjectName(QStringLiteral("stats"));
    column->insertWidget(column->count() - 1, sheetView, 1);
    connect(sheetView, &SheetView::action, this, [this](const QString& href) { handleLink(href); });
    untriedCard = addCard();
    untriedCard->addLabel(QStringLiteral("Emner du ikke har prøvet endnu"), "sh");
    untriedCard->hide();
}

void StatistikPage::fillUntried() {
    if (untriedChips) {
        // The chip being clicked may be the one that led here.
        untriedChips->hide();
        untriedChips->deleteLater();
    }
    untriedChips = new QWidget(untriedCard);
    auto* groups = new QVBoxLayout(untriedChips);
    groups->setContentsMargins(0, 0, 0, 0);
    std::vector<std::pair<std::string, std::string>> topics;
    try {
        topics = fl::untriedTopics();
    } catch (const std::exception&) {
        // Without the statistics there is nothing to offer; the sheet says what went wrong.
    }
    // Under the name of their set, so a formula topic "Vekselstrøm" does not read as the
    // alternating-current circuits just practised.
    FlowLayout* flow = nullptr;
    std::string group;
    for (const auto& [key, label] : topics) {
        if (const std::string own = fl::topicGroupLabel(key); !flow || own != group) {
            group = own;
            if (flow)
                groups->addSpacing(6);
            if (!group.empty()) {
                QLabel* caption = makeLabel(QString::fromStdString(group), untriedChips);
                setClass(caption, "crumb");
                groups->addWidget(caption);
            }
            auto* row = new QWidget(untriedChips);
            flow = new FlowLayout(row, 8, 8);
            groups->addWidget(row);
        }
        QPushButton* chip =
            makeChip(QTextDocumentFragment::fromHtml(QString::fromStdString(label)).toPlainText(),
                     untriedChips, true);
        const QString href = QStringLiteral("ov:") + QString::fromStdString(key);
        chip->setProperty("href", href);
        connect(chip, &QPushButton::clicked, this, [this, href] {
            try {
                handleLink(href);
            } catch (const std::exception&) {
                // The choice is not stored; the exercise page opens with the last one.
            }
        });
        flow->addWidget(chip);
    }
    untriedCard->vbox->addWidget(untriedChips);
    untriedCard->setVisible(!topics.empty());
}

void StatistikPage::render() {
    sheetView->setProvider([] {
        const fl::JsonValue on = fl::KeyValueStore::instance().get("class_stats", fl::JsonValue());
        const bool classStats = on.kind == fl::JsonValue::Bool && on.boolValue;
        const bool sent = classStats && ServerClient::serverSetUp();
        std::string notice;
        if (classStats)
            notice = fl::msgBox(
                sent ? "<b>Klassestatistik er slået til af din lærer.</b> Dine samlede tal pr. "
                       "emne (antal rigtige og antal opgaver) og dit eksamensgennemsnit sendes til "
                       "lærersiden under et tilfældigt id – uden navn. Læreren ser kun klassens "
                       "samlede tal."
                     : "<b>Klassestatistik er slået til af din lærer</b>, men der er ikke sat "
                       "nogen klasseserver op, så intet sendes: dine tal bliver på denne "
                       "computer.",
                false);
        return notice + fl::statsPageHtml(sent);
    });
    fillUntried();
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
        // It names everything it deletes.
        const bool yes = askYesNo(this, QStringLiteral("Nulstil"),
                                  QStringLiteral("Vil du slette al din statistik – dine svar i "
                                                 "Øvelser, Tekstopgaver og Eksamen og listen over "
                                                 "dine seneste eksamener? Det kan ikke "
                                                 "fortrydes."));
        if (!self || !yes)
            return;
        try {
            // All the page shows: the answers and the list of handed-in exams, which would
            // otherwise come back with the next answer and still feed the class average.
            fl::resetStats();
            fl::clearExamHistory();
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
