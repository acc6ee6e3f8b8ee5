#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "catalogue/nav_menu.h"
#include "core/palette.h"
#include "painted_contrast.h"
#include "shell/nav_tree.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "theme/theme_style.h"
#include "widgets/widget_helpers.h"

namespace {

// The contrast of two colours, as painted_contrast.h measures it, remembered per colour: the
// checks below ask it for every pixel.
double contrast(QRgb a, QRgb b) {
    static std::map<std::pair<QRgb, QRgb>, double> known;
    a |= 0xff000000u;
    b |= 0xff000000u;
    const auto key = std::minmax(a, b);
    const auto it = known.find(key);
    if (it != known.end())
        return it->second;
    return known[key] = contrasttest::ratio(QColor(a), QColor(b));
}

// A ring pixel is the focus colour itself or nearly so; anti-aliased steps are not.
bool ringPixel(const QImage& image, QPoint p, const QColor& accent) {
    return contrast(image.pixel(p), accent.rgb()) < 1.25;
}

// The pixels reached from `from` by steps left, right, up and down over pixels that `pass`.
std::vector<char> reach(const QImage& image, QPoint from, const std::function<bool(QPoint)>& pass) {
    const int w = image.width();
    std::vector<char> seen(std::size_t(w) * std::size_t(image.height()), 0);
    std::vector<QPoint> todo;
    const auto visit = [&](QPoint p) {
        if (!image.rect().contains(p) || !pass(p))
            return;
        char& s = seen[std::size_t(p.y()) * std::size_t(w) + std::size_t(p.x())];
        if (!s) {
            s = 1;
            todo.push_back(p);
        }
    };
    visit(from);
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            visit(p + d);
    }
    return seen;
}

// How many pixels mostly of the focus colour (nearer to it than to the ground) follow one
// another from `from` towards `step`, after any others: the ring's width, its anti-aliased
// edges counted by the half.
int ringRun(const QImage& image, QPoint from, QPoint step, const QColor& accent,
            const QColor& ground) {
    const auto inked = [&](QPoint p) {
        return contrast(image.pixel(p), accent.rgb()) < contrast(image.pixel(p), ground.rgb());
    };
    QPoint p = from;
    while (image.rect().contains(p) && !inked(p))
        p += step;
    int run = 0;
    for (; image.rect().contains(p) && inked(p); p += step)
        ++run;
    return run;
}

// The region of the window as the window paints it: a grab of the region alone would move its
// corner onto a whole device pixel, where the window's own painting may have half a pixel.
QImage paintedAt(QWidget& window, const QRect& region) {
    const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = whole.devicePixelRatio();
    const QRect device(QPoint(int(std::floor(region.left() * dpr)),
                              int(std::floor(region.top() * dpr))),
                       QPoint(int(std::ceil((region.right() + 1) * dpr)) - 1,
                              int(std::ceil((region.bottom() + 1) * dpr)) - 1));
    QImage part = whole.copy(device);
    part.setDevicePixelRatio(1.0);
    return part;
}

// A check box's box, which frames itself in the focus colour too.
QRect indicatorOf(QCheckBox* check) {
    QStyleOptionButton option;
    option.initFrom(check);
    return check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
}

// One control with the rectangle its focus ring frames, in the window's logical pixels.
struct Ring {
    QString kind;
    QWidget* widget;
    std::function<void()> focus;
    std::function<QRect()> frame;
    bool gapInside = false; // a ring of the control's own fill colour, a gap of the ground inside
    bool editsInside = false; // focus shows a text cursor and selects the text
    QRect ownMark = QRect(); // a part that marks the focus as well, in the control's coordinates
};

} // namespace

// The focus rings as a laptop screen at 150 % scaling shows them: the window is painted at
// 1,5 device pixels to the logical one, where a line of 2 px falls on half pixels.
class TestFocusRings : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

public:
    // Another scale can be tried by hand: QT_SCALE_FACTOR=1.25 app_theme_tests TestFocusRings.
    static void initMain() {
        if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            qputenv("QT_SCALE_FACTOR", "1.5");
    }

private slots:
    void initTestCase() {
        shell.start();
        QApplication::setStyle(
            app::makeThemedStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    void init() { shell.reset(); }

    // Each mark is one closed ring on the control's own rectangle: the ground outside cannot
    // reach the control's inside without crossing it, it is at least 2 device pixels wide on
    // every side, and focus changes no pixel outside that rectangle. Two menus, one a pixel
    // lower, put the entries on whole and on half device pixels.
    void everyRingIsClosedAndStaysOnItsFrame() {
        QFETCH(int, mode);
        app::setThemeMode(mode);
        const QColor accent = app::toColor(fl::palette().accent);
        QWidget window;
        window.setObjectName(QStringLiteral("central"));
        auto* columns = new QHBoxLayout(&window);
        std::vector<QTreeWidget*> trees;
        std::vector<QTreeWidgetItem*> entries;
        for (const int lower : {0, 1}) {
            QTreeWidget* tree = app::makeNavTree(&window);
            tree->setFixedSize(230, 200);
            tree->setAnimated(false);
            QTreeWidgetItem* header = app::navSectionItem(tree, fl::navMenu().front());
            for (const char* name : {"Transformer", "Trefaset", "Motor (mærkeplade)"})
                entries.push_back(app::navPageItem(header, QString::fromUtf8(name),
                                                   QStringLiteral("udregnere")));
            header->setExpanded(true);
            auto* column = new QVBoxLayout;
            column->setContentsMargins(0, lower, 0, 0);
            column->addWidget(tree);
            column->addStretch(1);
            columns->addLayout(column);
            trees.push_back(tree);
        }
        auto* card = new QFrame(&window);
        card->setObjectName(QStringLiteral("card"));
        auto* rows = new QVBoxLayout(card);
        auto* away = new QLineEdit(card);
        auto* field = new QLineEdit(QStringLiteral("230"), card);
        QPushButton* button = app::makeButton(QStringLiteral("Ryd"), card);
        QPushButton* primary = app::makePrimaryButton(QStringLiteral("Beregn"), card);
        QPushButton* chip = app::makeChip(QStringLiteral("Alle emner"), card, false);
        QPushButton* chosenTab = app::makeButton(QStringLiteral("Udregner"), card);
        app::setClass(chosenTab, "tab");
        chosenTab->setProperty("on", true);
        auto* check = new QCheckBox(QStringLiteral("Forklar symbolerne"), card);
        for (QWidget* w : {static_cast<QWidget*>(away), static_cast<QWidget*>(field)})
            rows->addWidget(w);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {button, primary, chip, chosenTab})
            buttons->addWidget(b);
        buttons->addStretch(1);
        rows->addLayout(buttons);
        rows->addWidget(check);
        rows->addStretch(1);
        columns->addWidget(card, 1);
        QVERIFY(shelltest::showActive(window, QSize(900, 260)));
        // As after a Tab key: styles draw some focus marks only for the keyboard.
        window.setAttribute(Qt::WA_KeyboardFocusChange);

        const auto whole = [&window](QWidget* w) {
            return [&window, w] { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
        };
        const auto tab = [](QWidget* w) { return [w] { w->setFocus(Qt::TabFocusReason); }; };
        std::vector<Ring> rings = {
            {QStringLiteral("field"), field, tab(field), whole(field), false, true},
            {QStringLiteral("button"), button, tab(button), whole(button)},
            {QStringLiteral("primary button"), primary, tab(primary), whole(primary), true},
            {QStringLiteral("chip"), chip, tab(chip), whole(chip)},
            {QStringLiteral("tab, chosen"), chosenTab, tab(chosenTab), whole(chosenTab), true},
            {QStringLiteral("check box"), check, tab(check), whole(check), false, false,
             indicatorOf(check)},
        };
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QTreeWidget* tree = trees[i / 3];
            QTreeWidgetItem* entry = entries[i];
            rings.push_back(
                {QStringLiteral("menu entry %1").arg(i + 1), tree,
                 [tree, entry] {
                     tree->setFocus(Qt::TabFocusReason);
                     tree->setCurrentItem(entry); // the page on show, as the keys choose it
                 },
                 [&window, tree, entry] {
                     // The entry's frame begins after the room of its branch.
                     QRect r = tree->visualItemRect(entry);
                     r.setLeft(r.left() + tree->indentation());
                     return QRect(tree->viewport()->mapTo(&window, r.topLeft()), r.size());
                 }});
        }

        QStringList faults;
        for (const Ring& ring : rings) {
            ring.focus();
            QVERIFY2(ring.widget->hasFocus(), qPrintable(ring.kind));
            const QRect frame = ring.frame();
            const QRect region = frame.adjusted(-4, -4, 4, 4) & window.rect();
            const QImage focused = paintedAt(window, region);
            away->setFocus(Qt::TabFocusReason);
            const QImage unfocused = paintedAt(window, region);
            const qreal dpr = window.devicePixelRatioF();
            // The frame in device pixels of the grab: every pixel it covers in part.
            const QPointF origin(std::floor(region.left() * dpr), std::floor(region.top() * dpr));
            const QRectF exact(QPointF(frame.topLeft()) * dpr - origin, QSizeF(frame.size()) * dpr);
            const QRect covered(QPoint(int(std::floor(exact.left())), int(std::floor(exact.top()))),
                                QPoint(int(std::ceil(exact.right())) - 1,
                                       int(std::ceil(exact.bottom())) - 1));
            const auto fault = [&](const QString& what) {
                faults << QStringLiteral("%1: %2").arg(ring.kind, what);
            };

            int outside = 0;
            for (int y = 0; y < focused.height(); ++y)
                for (int x = 0; x < focused.width(); ++x)
                    if (!covered.contains(x, y) &&
                        contrast(focused.pixel(x, y), unfocused.pixel(x, y)) > 1.2)
                        ++outside;
            if (outside > 0)
                fault(QStringLiteral("%1 pixels changed outside the frame").arg(outside));

            // The ring on each side, crossed in its middle from outside.
            const QPoint mid = covered.center();
            const struct {
                QPoint from, step;
            } sides[] = {{QPoint(0, mid.y()), QPoint(1, 0)},
                         {QPoint(focused.width() - 1, mid.y()), QPoint(-1, 0)},
                         {QPoint(mid.x(), 0), QPoint(0, 1)},
                         {QPoint(mid.x(), focused.height() - 1), QPoint(0, -1)}};
            const QColor around(focused.pixel(0, 0) | 0xff000000u);
            for (const auto& side : sides) {
                const int run = ringRun(focused, side.from, side.step, accent, around);
                if (run < 2 || run > int(std::ceil(2 * dpr)) + 1)
                    fault(QStringLiteral("a side %1 device pixels wide").arg(run));
            }

            // Just inside the ring, on its left side: the ground outside must not get there.
            const QPoint inside(covered.left() + int(std::ceil(3 * dpr)), mid.y());
            const auto notRing = [&](QPoint p) { return !ringPixel(focused, p, accent); };
            const std::vector<char> ground = reach(focused, QPoint(0, 0), notRing);
            if (ground[std::size_t(inside.y()) * std::size_t(focused.width()) +
                       std::size_t(inside.x())])
                fault(QStringLiteral("the ring is open"));
            // How deep a pixel lies inside the frame: from its edge, round the corners (of
            // 12 px at the most) from the arc.
            const QRectF edge(covered);
            const qreal radius = 12 * dpr;
            const auto depth = [&](int x, int y) {
                const qreal dx = std::min(x + 0.5 - edge.left(), edge.right() - x - 0.5);
                const qreal dy = std::min(y + 0.5 - edge.top(), edge.bottom() - y - 0.5);
                if (dx >= radius || dy >= radius)
                    return std::min(dx, dy);
                return radius - std::hypot(radius - dx, radius - dy);
            };
            const auto at = [&](int x, int y) {
                return std::size_t(y) * std::size_t(focused.width()) + std::size_t(x);
            };
            // A ring with a gap inside meets nothing of its colour within: all it touches lies
            // in its own 2 px and the 1 px of the anti-aliased step.
            if (ring.gapInside) {
                const auto isRing = [&](QPoint p) { return ringPixel(focused, p, accent); };
                const std::vector<char> joined =
                    reach(focused, QPoint(covered.left() + 1, mid.y()), isRing);
                bool runsIn = false;
                for (int y = covered.top(); y <= covered.bottom(); ++y)
                    for (int x = covered.left(); x <= covered.right(); ++x)
                        if (joined[at(x, y)] && depth(x, y) > 3 * dpr)
                            runsIn = true;
                if (runsIn)
                    fault(QStringLiteral("the ring runs into what it frames"));
            }
            // The ring is the one mark: within it, past the room a ring with a gap takes, the
            // ground shows as it did (a text may take the focus colour, a check box's box its
            // frame).
            const QRect own =
                ring.ownMark.isNull()
                    ? QRect()
                    : QRect(QPointF(QPointF(ring.widget->mapTo(&window, ring.ownMark.topLeft()) -
                                            region.topLeft()) *
                                        dpr)
                                .toPoint(),
                            QSizeF(QSizeF(ring.ownMark.size()) * dpr).toSize())
                          .adjusted(-2, -2, 2, 2);
            if (!ring.editsInside) {
                std::map<QRgb, int> counts;
                for (int y = covered.top(); y <= covered.bottom(); ++y)
                    for (int x = covered.left(); x <= covered.right(); ++x)
                        if (depth(x, y) > 6 * dpr)
                            ++counts[unfocused.pixel(x, y) | 0xff000000u];
                QRgb ground = 0;
                int most = -1;
                for (const auto& [rgb, n] : counts)
                    if (n > most) {
                        most = n;
                        ground = rgb;
                    }
                int marked = 0;
                for (int y = covered.top(); y <= covered.bottom(); ++y)
                    for (int x = covered.left(); x <= covered.right(); ++x)
                        if (depth(x, y) > 6 * dpr && !own.contains(x, y) &&
                            (unfocused.pixel(x, y) | 0xff000000u) == ground &&
                            contrast(focused.pixel(x, y), ground) > 1.05)
                            ++marked;
                if (marked > 0)
                    fault(QStringLiteral("a second mark of %1 pixels inside").arg(marked));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
    void everyRingIsClosedAndStaysOnItsFrame_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
};

QTEST_MAIN(TestFocusRings)
#include "tst_focus_rings.moc"
