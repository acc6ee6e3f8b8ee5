#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "widgets/page_host.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace app {

class NoticeBar;
class Page;
struct PageVisit;

// One value offered to the results list.
struct ResultEntry {
    std::string name; // quantity key ("U", "R_tot") or "ans"
    double value = 0; // SI units, always finite
    std::string unit; // may be empty
};

// The program's one window: header, navigation column, notice bar, results panel, the stack
// of pages and the status line. Every page gets it as its PageHost.
class MainWindow : public PageHost {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the page of a page id or formula id; unknown ids end on "hjem", switched-off ones
    // on "laast". Never fails.
    void navigate(const QString& id) override;
    // Back to a page shown before, as the student left it: at the same place, where navigate
    // starts a page at its top, and when it is the page left last, with the keyboard focus
    // where it stood then (the way back is one page shorter then).
    void navigateBack(const QString& id) override;
    // Routes "go:", "gl:" and "it:" links; ignores every other link.
    void openLink(const QString& link) override;

    // Display settings, driven by the settings popover.
    void setStepMode(bool on);
    void setRounding(int index);
    void setDecimalComma(bool on);
    void setTextSize(int index);
    // Switches to the theme not shown now, light or dark, so every click changes the screen.
    void setTheme();
    // On: the theme follows the system; off: the theme now shown stays.
    void setAutoTheme(bool on);
    // The system switched between light and dark: followed only in the automatic mode.
    void followSystemScheme();
    void updateThemeTip();
    void updateSubtitle();
    // Shows "✓ gemt HH:mm" for 4 s when the data file has changed since the last check.
    void updateSaveStamp();
    bool stepMode() const override;

    // Navigation column: rebuilds the tree from the menu, the policy, the search text, the
    // current page and the open sections.
    void buildNav();
    // A section toggles and is remembered under "navOpen"; a page item opens its page.
    void navItemClicked(QTreeWidgetItem* item, int column);
    // Enter in the search field: the first page or formula listed, else "hjem" while a search
    // is typed.
    void openFirstHit();
    // The item Enter in the search field opens: the first page or formula found, or with no
    // search the first page; null when the search finds nothing.
    QTreeWidgetItem* firstHit() const;
    // Alt+Left and the mouse's back button: what the page's own back button does, where it
    // shows one, else back to the page left last, as navigateBack; false when there is none.
    bool goBack();
    // Within the available area of the screen the window is on: no larger than it, and moved
    // inside it, so a size saved at another scaling or on a larger screen never runs off it;
    // a window with no saved place stands in the middle of it. Called before the first show.
    void fitIntoScreen();

    // Shows a rich-text notice unless its dismiss key has been closed before or it shows
    // nothing (white space and empty markup). While another notice shows, it waits its turn:
    // notices come one after the other in the order offered, none replaces another, and one
    // already showing or waiting is not offered twice.
    void showNotice(const QString& text, const QString& key);
    // The same in UTF-8, taken over without a copy: a message from the class server may be
    // megabytes.
    void showNotice(std::string text, std::string key);
    // A notice about the student's own data: it stays until it is closed, whatever other
    // notices come meanwhile; several show one after the other.
    void showDataNotice(const QString& text);
    // Hides the notice and records its dismiss key as seen; then a notice waiting shows.
    void dismissNotice();

    // Follows the policy now in the settings record: drops cached pages (a running exam stays)
    // when it changed, rebuilds the tree, tells the pages and leaves a switched-off page.
    // While a modal dialog is open it waits until the dialog has closed.
    void applyPolicy() override;
    // The status text of a refresh: what the teacher opened and closed since before.
    QString policyNotice(const std::set<std::string>& before) const;
    // The refresh button works again, and text shows without a dismiss key.
    void refreshDone(const QString& text);

    QString currentPageId() const override { return currentId; }
    QString previousPageId() const override { return previousId; }
    // The cached page of an id, or null.
    Page* cachedPage(const QString& id) const override;
    // The field inside the page stack that last had the keyboard focus, or null.
    QLineEdit* lastUsedField() const { return lastField; }

    // Starts a manual synchronisation run; empty until start-up installs it.
    std::function<void()> refresh;

    // Offers a result to the results list (newest first, ten at most); NaN and infinity are
    // dropped, and an earlier chip of the same name, unit and value gives way to the new one.
    void addResult(const std::string& name, double value, const std::string& unit) override;
    // Rebuilds the chips, so they follow the number format.
    void drawResults();
    const std::vector<ResultEntry>& resultList() const { return results; }

    // Asks where to save a PDF of the sheet titled title, starting in the downloads folder (the
    // home folder when there is none); empty when cancelled.
    QString askPdfPath(const QString& title) override;
    // Tests answer the save dialog here: (caption, suggested path, filter) to the chosen path.
    std::function<QString(const QString&, const QString&, const QString&)> saveFileDialog;

signals:
    void settingsChanged();
    void themeChanged();
    void navigated(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tab and Backtab go through the controls as they stand on screen (see tabStops), not in
    // the order they were made: a page rebuilds parts of itself as the student works.
    bool focusNextPrevChild(bool next) override;
    // Ctrl+Tab leaves what keeps Tab for itself, as Tab would.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the first waiting notice that has not been closed before, if the strip is free.
    void showNextNotice();
    // The answer to the student's click on the refresh button: shown at once in place of an
    // earlier answer; a notice it covers comes back after it.
    void showRefreshAnswer(std::string text);
    void buildHeader(QWidget* central);
    void buildPopover();
    void buildBody(QWidget* central);
    void buildStatusLine(QWidget* central);
    QWidget* buildResultsPanel(QWidget* parent);
    void insertResult(double value);
    void openPopover();
    // Sized to its contents, its right edge under the gear button's.
    void placePopover();
    void fadeIn(Page* page);
    // Whether a change reaches page at once: it is the page shown and no change is held back.
    bool onScreen(const Page* page) const;
    void buildNavColumn(QVBoxLayout* column);
    void wireNav();
    // Looks for open modal dialogs until two looks in a row find none, then applies the policy.
    void waitToApplyPolicy(int quietLooks);

    QTreeWidget* navTree = nullptr;
    QLineEdit* searchField = nullptr;
    std::map<QString, bool> expandedSections; // section id -> open
    QStackedWidget* pageStack = nullptr;
    QWidget* resultsPanel = nullptr;
    QLabel* resultsHeader = nullptr;
    QFrame* popover = nullptr;
    QCheckBox* stepModeBox = nullptr;
    QComboBox* roundingBox = nullptr;
    QCheckBox* decimalCommaBox = nullptr;
    QComboBox* textSizeBox = nullptr;
    QWidget* navColumn = nullptr;
    QPushButton* themeButton = nullptr;
    QCheckBox* autoThemeBox = nullptr;
    QPushButton* gearButton = nullptr;
    QPushButton* aboutButton = nullptr;
    QPushButton* refreshButton = nullptr;
    std::set<std::string> appliedLockedAreas;
    std::string appliedProfile;
    bool policyWaiting = false; // applyPolicy waits for a modal dialog to close
    bool changesHeld = false;   // the page shown takes several signals' changes as one
    QLabel* summaryLabel = nullptr;
    QLabel* saveStamp = nullptr;
    QDateTime lastSaveTime;
    NoticeBar* noticeBar = nullptr;
    std::string dismissKey;
    struct OfferedNotice {
        std::string text, key;
        bool answer = false; // the answer to a click on the refresh button
    };
    std::deque<std::string> dataNotices;      // the first one shows
    std::optional<OfferedNotice> shownNotice; // in the strip (when no data notice is)
    std::deque<OfferedNotice> waitingNotices; // shown in turn once the strip is free
    std::map<QString, Page*> pageCache;
    QString currentId;
    QString previousId;
    std::vector<PageVisit> visits; // the way back; the page left last at the end
    bool goingBack = false;        // a navigation that walks the way back, not along it
    std::vector<ResultEntry> results;
    QPointer<QLineEdit> lastField;
    bool geometryRestored = false; // a saved size and place were taken up
    QTimer* saveTimer = nullptr;
};

} // namespace app
