/*
 * Builds the main window from top to bottom, restores its place on the screen, and runs the
 * notices, the focus keys and the way back. The popover and body exist before the constructor
 * connects their controls, and the first page opens last. Notices pass through shownNotice on the
 * bar, waitingNotices behind it and dataNotices, which go ahead of both; three show methods feed
 * them and dismissNotice moves on to the next. dismissKey is what closing an ordinary notice adds
 * to "notice_seen".
 */
#include "shell/main_window.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/settings.h"
#include "core/store.h"
#include "sheet/tab_order.h"
#include "shell/dialogs/about_dialog.h"
#include "shell/keyboard_spot.h"
#include "shell/notice_bar.h"
#include "shell/web_link.h"
#include "theme/theme.h"
#include "widgets/page.h"
#include "widgets/wheel_guard.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// Where the student's data went must show without another click.
constexpr int dataNoticeLines = 6;

} // namespace

MainWindow::MainWindow(QWidget* parent) : PageHost(parent) {
    setWindowTitle(QCoreApplication::applicationName());
    setWindowIcon(QIcon(QStringLiteral(":/ampelora.ico")));
    resize(1280, 860);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    setCentralWidget(central);

    buildHeader(central);
    buildPopover();
    buildBody(central);
    // Connected after buildPopover has set the starting values, so building the window does not
    // run the setters.
    connect(stepModeBox, &QCheckBox::toggled, this, &MainWindow::setStepMode);
    connect(roundingBox, &QComboBox::currentIndexChanged, this, &MainWindow::setRounding);
    connect(decimalCommaBox, &QCheckBox::toggled, this, &MainWindow::setDecimalComma);
    connect(textSizeBox, &QComboBox::currentIndexChanged, this, &MainWindow::setTextSize);
    connect(themeButton, &QPushButton::clicked, this, &MainWindow::setTheme);
    connect(autoThemeBox, &QCheckBox::toggled, this, &MainWindow::setAutoTheme);
    connect(new SystemSchemeWatcher(this), &SystemSchemeWatcher::systemSchemeChanged, this,
            &MainWindow::followSystemScheme);
    updateThemeTip();
    buildStatusLine(central);

    // Polls the store's file every two seconds, so a stamp can come that much later than the save.
    saveTimer = new QTimer(this);
    saveTimer->setInterval(2000);
    connect(saveTimer, &QTimer::timeout, this, &MainWindow::updateSaveStamp);
    saveTimer->start();

    updateSubtitle();
    connect(this, &MainWindow::settingsChanged, this, &MainWindow::updateSubtitle);

    const fl::Settings& settings = fl::settings();
    appliedLockedAreas = settings.lockedFeatures;
    appliedProfile = settings.profile;

    // The empty default decodes to no bytes and restores nothing. When restoreGeometry cannot use
    // the bytes it returns false, and fitIntoScreen then centres the window.
    const fl::JsonValue geometry = fl::KeyValueStore::instance().get("win_geom", fl::JsonValue(""));
    if (geometry.kind == fl::JsonValue::String) {
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(geometry.str()));
        if (!bytes.isEmpty())
            geometryRestored = restoreGeometry(bytes);
    }

    wireNav();
    // From here on the window's filter sees events for the whole application, so it goes in after
    // the widgets are built. Qt runs the filter installed last first, so WheelGuard gets each
    // event ahead of the window.
    qApp->installEventFilter(this);
    qApp->installEventFilter(new WheelGuard(this));
    navigate(QStringLiteral("hjem"));
}

void MainWindow::buildHeader(QWidget* central) {
    auto* header = new QFrame(central);
    header->setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(14);

    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("logo"));
    QPixmap pixmap(QStringLiteral(":/logo.png"));
    // A missing image leaves the label empty.
    if (!pixmap.isNull()) {
        // Drawn at the screen's own pixels: scaled to 30 px and then up by the scaling, it
        // would show blurred.
        const qreal ratio = logo->devicePixelRatioF();
        const int side = static_cast<int>(std::lround(30 * ratio));
        pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // At a ratio of 1.5 the picture is 45 px wide; this marks it as 30 logical px, where the
        // label would otherwise show it at 45.
        pixmap.setDevicePixelRatio(ratio);
        logo->setPixmap(pixmap);
    }
    row->addWidget(logo);

    auto* names = new QWidget(header);
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    auto* brand = new QLabel(QStringLiteral("Ampelora"), names);
    brand->setObjectName(QStringLiteral("brand"));
    auto* mark = new QLabel(QStringLiteral("Formler og udregninger for elektrikere"), names);
    mark->setObjectName(QStringLiteral("mark"));
    nameColumn->addWidget(brand);
    nameColumn->addWidget(mark);
    row->addWidget(names);
    row->addStretch(1);

    gearButton = new QPushButton(QStringLiteral("⚙"), header);
    gearButton->setObjectName(QStringLiteral("gear"));
    gearButton->setToolTip(
        QStringLiteral("Indstillinger: trin for trin, afrunding, decimalkomma, tema"));
    gearButton->setFixedSize(36, 32);
    connect(gearButton, &QPushButton::clicked, this, &MainWindow::openPopover);
    row->addWidget(gearButton);

    aboutButton = new QPushButton(QStringLiteral("Om"), header);
    aboutButton->setObjectName(QStringLiteral("about"));
    aboutButton->setMinimumWidth(52);
    aboutButton->setToolTip(QStringLiteral("Om Ampelora: version, nyheder og fejlrapport"));
    // currentId is read at the click, so the dialog gets the page open at that moment.
    connect(aboutButton, &QPushButton::clicked, this, [this] {
        AboutDialog dialog(this, currentId);
        dialog.exec();
    });
    row->addWidget(aboutButton);

    refreshButton = new QPushButton(QStringLiteral("↻  Opdatér"), header);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        // Without a starter nothing would ever enable the button again.
        if (!refresh)
            return;
        // Disabled before the call: a second click cannot start another run, and a starter that
        // finishes at once and enables the button is not overruled afterwards.
        refreshButton->setEnabled(false);
        refresh();
    });
    row->addWidget(refreshButton);

    // The layout stacks in call order, so the constructor must build header, body and status line
    // in that order.
    central->layout()->addWidget(header);
}

void MainWindow::buildBody(QWidget* central) {
    auto* body = new QWidget(central);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    navColumn = new QWidget(body);
    navColumn->setObjectName(QStringLiteral("navColumn"));
    // The same sum as navColumnWidth, which setTextSize uses for later changes; the two must stay
    // alike, or the column jumps at the first change of size.
    navColumn->setFixedWidth(static_cast<int>(std::lround(280 * textScale())));
    auto* navLayout = new QVBoxLayout(navColumn);
    navLayout->setContentsMargins(10, 10, 0, 10);
    navLayout->setSpacing(6);
    buildNavColumn(navLayout);
    columns->addWidget(navColumn);

    auto* right = new QWidget(body);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);

    noticeBar = new NoticeBar(right);
    connect(noticeBar, &NoticeBar::closeClicked, this, &MainWindow::dismissNotice);
    // Links with one of the three prefixes are the program's own and go to openLink. The match
    // heeds case, so "GO:" takes the other branch.
    connect(noticeBar, &NoticeBar::linkActivated, this, [this](const QString& link) {
        if (link.startsWith(QStringLiteral("go:")) || link.startsWith(QStringLiteral("gl:")) ||
            link.startsWith(QStringLiteral("it:")))
            openLink(link);
        else
            openWebLink(link); // never file:, smb: or another handler
    });
    noticeBar->hide();
    rightColumn->addWidget(noticeBar, 0);

    resultsPanel = buildResultsPanel(right);
    rightColumn->addWidget(resultsPanel, 0);

    pageStack = new QStackedWidget(right);
    rightColumn->addWidget(pageStack, 1);
    columns->addWidget(right, 1);

    // The cast is there for the stretch factor, which QLayout's own addWidget lacks. With it the
    // body takes the spare height while header and status line keep theirs.
    qobject_cast<QVBoxLayout*>(central->layout())->addWidget(body, 1);
}

// Both labels start empty: updateSubtitle fills the left one and updateSaveStamp the right one.
void MainWindow::buildStatusLine(QWidget* central) {
    auto* status = new QFrame(central);
    status->setObjectName(QStringLiteral("statusbar"));
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(18);
    summaryLabel = new QLabel(QString(), status);
    summaryLabel->setObjectName(QStringLiteral("summary"));
    setClass(summaryLabel, "crumb");
    row->addWidget(summaryLabel);
    row->addStretch(1);
    saveStamp = new QLabel(QString(), status);
    saveStamp->setObjectName(QStringLiteral("saveStamp"));
    setClass(saveStamp, "crumb ok");
    row->addWidget(saveStamp);
    central->layout()->addWidget(status);
}

// Qt's own tab order steps in when the reading order finds no next control.
bool MainWindow::focusNextPrevChild(bool next) {
    return focusNextInReadingOrder(this, next) || QMainWindow::focusNextPrevChild(next);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // QWidget moves the focus itself on a plain Tab but leaves Tab with Ctrl alone, so that
    // combination arrives here and moves the focus as well.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier) &&
        !(event->modifiers() & Qt::AltModifier)) {
        // Going back can arrive as Backtab or as Tab with Shift held; either makes this false.
        // Ctrl+Tab alone goes forward.
        focusNextPrevChild(event->key() == Qt::Key_Tab &&
                           !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

MainWindow::~MainWindow() = default;

// Uses find, not the index operator, which would add an empty entry for an unknown id. Null means
// the page is not in the cache, so callers must test for it.
Page* MainWindow::cachedPage(const QString& id) const {
    auto it = pageCache.find(id);
    return it == pageCache.end() ? nullptr : it->second;
}

void MainWindow::showNotice(const QString& text, const QString& key) {
    showNotice(toStd(text), toStd(key));
}

// Drops a notice that is blank, already closed or already offered, queues it while another one
// shows, and otherwise puts it on the bar. showNextNotice sends waiting notices through here
// again, so one closed under the same key in the meantime is dropped then.
void MainWindow::showNotice(std::string text, std::string key) {
    if (blankNotice(text))
        return;
    // Kept as it is remembered: a key made from a message is as long as the message.
    const std::string remembered = key.empty() ? std::string() : rememberedNoticeKey(key);
    // Entries are compared with both forms of the key, so one stored in full still counts. A
    // notice without a key is not remembered and can come again after closing.
    if (!remembered.empty()) {
        const fl::JsonValue seen =
            fl::KeyValueStore::instance().get("notice_seen", fl::JsonValue::makeArray());
        if (seen.kind == fl::JsonValue::Array)
            for (const fl::JsonValue& item : seen.arrayValue)
                if (item.kind == fl::JsonValue::String &&
                    (item.str() == remembered || item.str() == key))
                    return;
    }
    // The background run offers a notice again each time until it is closed.
    const auto same = [&](const OfferedNotice& n) {
        // With a key, the key alone decides: a new text under a key already offered is dropped.
        // Without one, the texts must be equal.
        return key.empty() ? n.key.empty() && n.text == text : n.key == key;
    };
    if ((shownNotice && same(*shownNotice)) ||
        std::any_of(waitingNotices.begin(), waitingNotices.end(), same))
        return;
    if (!dataNotices.empty() || shownNotice) {
        waitingNotices.push_back(OfferedNotice{std::move(text), std::move(key)});
        return;
    }
    // Set when the notice reaches the bar, not when it is queued, so closing stores the key of the
    // one showing.
    dismissKey = remembered;
    noticeBar->setNotice(text);
    noticeBar->show();
    // Comes last because it moves text and key away; setNotice above still needs the text.
    shownNotice = OfferedNotice{std::move(text), std::move(key)};
}

// Puts a data notice ahead of ordinary ones. If A shows when D1 and D2 arrive, A goes back to the
// front of the queue, D1 takes the bar and D2 waits; closing them one by one shows D2 and then A.
void MainWindow::showDataNotice(const QString& text) {
    if (dataNotices.empty() && shownNotice) {
        // The notice showing comes back after the data notices.
        waitingNotices.push_front(std::move(*shownNotice));
        shownNotice.reset();
    }
    dataNotices.push_back(toStd(text));
    // An earlier data notice is on the bar and stays until it is closed.
    if (dataNotices.size() > 1)
        return;
    noticeBar->setNotice(dataNotices.back(), dataNoticeLines);
    noticeBar->show();
}

// Shows the answer at once, unless a data notice holds the bar; then it goes first in the queue.
// Answers still waiting are dropped, so they do not pile up.
void MainWindow::showRefreshAnswer(std::string text) {
    std::erase_if(waitingNotices, [](const OfferedNotice& n) { return n.answer; });
    OfferedNotice answer{std::move(text), {}, true};
    if (!dataNotices.empty()) {
        waitingNotices.push_front(std::move(answer));
        return;
    }
    // An ordinary notice is put back to show again; an earlier answer is simply replaced.
    if (shownNotice && !shownNotice->answer)
        waitingNotices.push_front(std::move(*shownNotice));
    // Otherwise closing the answer would mark the notice it displaced as seen.
    dismissKey.clear();
    noticeBar->setNotice(answer.text);
    noticeBar->show();
    shownNotice = std::move(answer);
}

void MainWindow::showNextNotice() {
    // showNotice may drop what it is given, so the loop goes on until one is on the bar or the
    // queue is empty.
    while (!waitingNotices.empty() && !shownNotice) {
        OfferedNotice next = std::move(waitingNotices.front());
        waitingNotices.pop_front();
        showNotice(std::move(next.text), std::move(next.key));
    }
}

void MainWindow::dismissNotice() {
    noticeBar->hide();
    // The data notice on the bar is the front one. Closing it stores no key, and the ordinary
    // notices get their turn when the last one is gone.
    if (!dataNotices.empty()) {
        dataNotices.pop_front();
        if (!dataNotices.empty()) {
            noticeBar->setNotice(dataNotices.front(), dataNoticeLines);
            noticeBar->show();
        } else {
            showNextNotice();
        }
        return;
    }
    // Must be empty before showNextNotice, whose loop would not start while a notice counts as
    // shown.
    shownNotice.reset();
    if (!dismissKey.empty()) {
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        fl::JsonValue seen = store.get("notice_seen", fl::JsonValue::makeArray());
        // An entry of another kind is replaced by a fresh list.
        if (seen.kind != fl::JsonValue::Array)
            seen = fl::JsonValue::makeArray();
        seen.arrayValue.push_back(fl::JsonValue(dismissKey));
        store.set("notice_seen", seen);
        // Stored and cleared before the next notice is shown, since showNotice sets dismissKey
        // anew.
        dismissKey.clear();
    }
    showNextNotice();
}

// Shrinks the window to the free area of its screen and moves it inside, centred if no stored
// geometry was restored. On a free area of 1024 by 728 before showing, the room is 1016 by 692; a
// window that size is 1024 by 728 with its frame, centring gives (-1, -1), and the clamp makes it
// (0, 0).
void MainWindow::fitIntoScreen() {
    const bool centre = !geometryRestored;
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on)
        return;
    const QRect area = on->availableGeometry();
    // The window manager's frame is known once the window shows; before, room for a usual one.
    const QMargins frame = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                  geometry().top() - frameGeometry().top(),
                                                  frameGeometry().right() - geometry().right(),
                                                  frameGeometry().bottom() - geometry().bottom())
                                       : QMargins(4, 32, 4, 4);
    // The minimum size wins over the room, so the window can stay larger than the screen.
    const QSize room = area.size().shrunkBy(frame).expandedTo(minimumSize());
    resize(size().boundedTo(room));
    const QSize whole = size().grownBy(frame);
    QPoint at = centre ? area.center() - QPoint(whole.width() / 2, whole.height() / 2) : pos();
    // QRect's right() is one less than left plus width, hence the + 1. The inner max keeps the
    // upper limit from falling below the lower, which std::clamp requires; a window too wide then
    // starts at the left edge.
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height())));
    move(at);
}

// Tries a back button on the page first, then the visits. False means there was nothing to go back
// to, or the current page is not the one on the stack.
bool MainWindow::goBack() {
    Page* page = cachedPage(currentId);
    if (!page || pageStack->currentWidget() != page)
        return false;
    // "back" is tried before "finderBack", and hidden or disabled buttons are passed over, so one
    // step inside a page comes before leaving it.
    for (const char* name : {"back", "finderBack"})
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>(QLatin1String(name)))
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
    if (visits.empty())
        return false;
    navigateBack(visits.back().id);
    return true;
}

} // namespace app
