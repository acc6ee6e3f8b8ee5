// The main window's side of the teacher's policy and of the refresh button.

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "catalogue/feature_areas.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "shell/main_window.h"
#include "theme/theme.h"
#include "widgets/page.h"
#include "widgets/stored_string.h"

namespace app {

void MainWindow::applyPolicy() {
    // A page may be waiting in a dialog of its own (a question, the exam's time-out): dropping
    // it now would free it under that dialog's event loop. The wait applies the newest policy.
    if (policyWaiting)
        return;
    if (QApplication::activeModalWidget()) {
        policyWaiting = true;
        waitToApplyPolicy(0);
        return;
    }
    const fl::Settings& settings = fl::settings();
    const bool changed =
        settings.lockedFeatures != appliedLockedAreas || settings.profile != appliedProfile;
    appliedLockedAreas = settings.lockedFeatures;
    appliedProfile = settings.profile;

    if (changed) {
        // A running exam keeps its state, also on another page; every other page is made
        // again on its next visit.
        const QString keep = currentId == QLatin1String("eksamen") ? currentId : QString();
        for (auto it = pageCache.begin(); it != pageCache.end();) {
            if (it->first == keep || it->second->examRunning()) {
                ++it;
                continue;
            }
            pageStack->removeWidget(it->second);
            it->second->deleteLater();
            it = pageCache.erase(it);
        }
    }
    buildNav();
    emit settingsChanged();

    QString target = currentId;
    if (currentId == QLatin1String("laast")) {
        const std::string blocked = storedString("locked_page", "");
        if (!blocked.empty() && fl::pageUnlocked(blocked))
            target = toQ(blocked);
    }
    if (!fl::pageUnlocked(toStd(target)))
        target = QStringLiteral("hjem");
    if (!changed && target == currentId)
        return;
    navigate(target);
}

// A dialog that has just closed may still be inside its event loop at the first look; by the
// second, 100 ms later, it has left it.
void MainWindow::waitToApplyPolicy(int quietLooks) {
    QTimer::singleShot(100, this, [this, quietLooks] {
        const int quiet = QApplication::activeModalWidget() ? 0 : quietLooks + 1;
        if (quiet < 2) {
            waitToApplyPolicy(quiet);
            return;
        }
        policyWaiting = false;
        applyPolicy();
    });
}

QString MainWindow::policyNotice(const std::set<std::string>& before) const {
    const std::set<std::string>& now = fl::settings().lockedFeatures;
    std::vector<std::string> opened, closed;
    for (const fl::FeatureArea& area : fl::featureAreas()) {
        const bool was = before.count(area.id) > 0;
        const bool is = now.count(area.id) > 0;
        if (was && !is)
            opened.push_back(area.title);
        else if (!was && is)
            closed.push_back(area.title);
    }
    std::string text = "<b>Opdateret " +
                       toStd(QDateTime::fromMSecsSinceEpoch(fl::nowMs()).toString("HH:mm")) +
                       ".</b> ";
    if (!opened.empty())
        text += "Din lærer har åbnet: " + fl::htmlEscape(fl::join(opened, ", ")) + ". ";
    if (!closed.empty())
        text += "Slået fra: " + fl::htmlEscape(fl::join(closed, ", ")) + ". ";
    if (opened.empty() && closed.empty())
        text += "Ingen ændringer fra din lærer. ";
    return toQ(text);
}

void MainWindow::refreshDone(const QString& text) {
    refreshButton->setEnabled(true);
    refreshButton->setText(QStringLiteral("↻  Opdatér"));
    showRefreshAnswer(text.toStdString());
}

} // namespace app
