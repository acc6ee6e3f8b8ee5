/*
 * Measures on painted pixels whether keyboard focus can be seen on the app's controls. One window
 * holds a menu tree, a card of controls and a file dialog; a list of Stop records says how each
 * control takes the focus and which rectangle its mark must ring. For each theme and stop the test
 * focuses the control, grabs its surroundings, moves the focus to a spare line edit and grabs the
 * same region again. The two images go to contrasttest::focusMark, and its figures become a table
 * row and, where they fall short, a fault. Faults are gathered and judged together at the end.
 */
#include <functional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "catalogue/nav_menu.h"
#include "core/palette.h"
#include "pages/home_sheet.h"
#include "painted_contrast.h"
#include "sheet/sheet_view.h"
#include "sheet/tiles.h"
#include "shell/nav_tree.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "theme/theme_style.h"
#include "tools/colour_tables.h"
#include "tools/small/farve_page.h"
#include "widgets/widget_helpers.h"
#include "widgets/wrap_check.h"

namespace {

// The rectangle of the link the view's cursor has selected, in the view's coordinates.
QRect focusedLinkRect(const app::SheetView* view) {
    // Two cursors of its own on the same document mark the ends of the selection, so the view's
    // cursor and its selection stay as they are. cursorRect answers in viewport coordinates; the
    // last step shifts the joined rectangle by the viewport's place in the view.
    const QTextCursor cursor = view->textCursor();
    QTextCursor from(view->document());
    from.setPosition(cursor.selectionStart());
    QTextCursor to(view->document());
    to.setPosition(cursor.selectionEnd());
    return view->cursorRect(from).united(view->cursorRect(to)).translated(view->viewport()->pos());
}

// The size the widget asks for in its present state: a button keeps what it measured until
// its text changes.
QSize freshSizeHint(QWidget* w) {
    // Setting the text a button already has does nothing in Qt, so the text must really differ for
    // a moment: "Ryd" becomes "Ryd." and then "Ryd" again, which drops the remembered size. The
    // text is back before any grab is taken.
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        const QString text = button->text();
        button->setText(text + QLatin1Char('.'));
        button->setText(text);
    }
    return w->sizeHint();
}

// One kind of control: how it takes the focus and which part of it the mark must ring.
struct Stop {
    // Names the stop in the table, in the faults and in the message when the focus is not taken.
    const char* kind;
    // The widget that must have the focus after focus() has run. Two stops may share one, as the
    // menu entry and the menu header share the tree.
    QWidget* widget;
    std::function<void()> focus;
    // A function and not a fixed rectangle, since a link's place is known only once focus() has
    // selected it; call it after focus().
    std::function<QRect()> rect; // in the widget's coordinates
};

} // namespace

class TestFocusMarks : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        shell.start();
        // Fusion is named outright so that the platform's own style does not decide what is
        // measured. The themed style wraps it, and QApplication takes ownership of the result.
        QApplication::setStyle(
            app::makeThemedStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    void init() { shell.reset(); }

    // Every kind of control shows the keyboard focus by a mark that stands out at 3 : 1 from
    // the same pixels without the focus and from the colours beside it, in both themes; the
    // mark is at least as large as a line of one pixel around the control. Measured on what is
    // painted, one window for all; the table is printed for the record.
    void everyStopIsPlainlyMarked() {
        // The window is built in the light theme; the loop below sets each mode again before it
        // measures.
        app::setThemeMode(1);
        QWidget window;
        window.setObjectName(QStringLiteral("central"));
        auto* columns = new QHBoxLayout(&window);

        QTreeWidget* tree = app::makeNavTree(&window);
        tree->setFixedWidth(230);
        const fl::NavSection& section = fl::navMenu().front();
        QTreeWidgetItem* header = app::navSectionItem(tree, section);
        QTreeWidgetItem* entry = app::navPageItem(header, QStringLiteral("Udregnere – vælg emne"),
                                                  QStringLiteral("udregnere"));
        header->setExpanded(true);
        // The selection stays on this entry throughout, also while the header has the focus, so
        // the mark is measured beside a selected row.
        entry->setSelected(true); // the page on show
        columns->addWidget(tree);

        auto* card = new QFrame(&window);
        card->setObjectName(QStringLiteral("card"));
        auto* rows = new QVBoxLayout(card);
        auto* away = new QLineEdit(card); // holds the focus while a control is looked at
        auto* field = new QLineEdit(QStringLiteral("230"), card);
        auto* buttons = new QHBoxLayout;
        QPushButton* button = app::makeButton(QStringLiteral("Ryd"), card);
        QPushButton* primary = app::makePrimaryButton(QStringLiteral("Beregn"), card);
        QPushButton* chip = app::makeChip(QStringLiteral("U = 230 V"), card, false);
        // A crumb chip that is chosen already wears a line of the focus colour.
        QPushButton* chosenChip = app::makeChip(QStringLiteral("Alle emner"), card, true);
        chosenChip->setProperty("sel", true);
        // A style sheet rule that depends on a property is not looked up again when the property
        // changes, hence the repolish after setting it.
        app::repolish(chosenChip);
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(primary),
                           static_cast<QWidget*>(chip), static_cast<QWidget*>(chosenChip)})
            buttons->addWidget(w);
        buttons->addStretch(1);
        // A tab bar with its chosen tab, and band colours as the colour-code page shows them.
        auto* tabRow = new QHBoxLayout;
        QPushButton* plainTab = app::makeButton(QStringLiteral("Forklaring"), card);
        QPushButton* chosenTab = app::makeButton(QStringLiteral("Udregner"), card);
        for (QPushButton* t : {plainTab, chosenTab}) {
            app::setClass(t, "tab");
            tabRow->addWidget(t);
        }
        chosenTab->setProperty("on", true);
        const std::vector<fl::BandColour>& bandColours = fl::digitColours();
        QPushButton* swatch = app::makeColourSwatch(bandColours.front(), false, card);     // sort
        QPushButton* chosenSwatch = app::makeColourSwatch(bandColours.back(), true, card); // hvid
        tabRow->addWidget(swatch);
        tabRow->addWidget(chosenSwatch);
        tabRow->addStretch(1);
        auto* unchecked = new QCheckBox(QStringLiteral("Vis alle omskrivninger"), card);
        auto* checked = new QCheckBox(QStringLiteral("Forklar symbolerne"), card);
        checked->setChecked(true);
        auto* own = new app::WrapCheck(QStringLiteral("Ohms lov"), card);
        // The stop further down is this inner box, while the layout holds the whole WrapCheck.
        own->box->setChecked(true);
        // A slider of the AC demonstration, its handle half way.
        auto* slider = new QSlider(Qt::Horizontal, card);
        slider->setRange(0, 400);
        // 230 of 400 puts the handle a little past the middle, with groove to be seen on both
        // sides of it.
        slider->setValue(230);
        auto* tiles = new app::SheetView(card);
        tiles->setProvider([] {
            return app::homeTileTable({"kreds", "formler", "ordliste"}, true);
        });
        auto* links = new app::SheetView(card);
        links->setProvider([] {
            return std::string("<p>Se også <a href=\"gl:ohm\">Ohms lov</a> i ordlisten.</p>");
        });
        auto* sheet = new app::SheetView(card);
        sheet->setProvider([] { return std::string("<p>U = R · I = 47 Ω · 4,89 A = 230 V</p>"); });
        for (QWidget* w : {static_cast<QWidget*>(away), static_cast<QWidget*>(field)})
            rows->addWidget(w);
        rows->addLayout(buttons);
        rows->addLayout(tabRow);
        for (QWidget* w : {static_cast<QWidget*>(unchecked), static_cast<QWidget*>(checked),
                           static_cast<QWidget*>(own), static_cast<QWidget*>(slider),
                           static_cast<QWidget*>(tiles), static_cast<QWidget*>(links),
                           static_cast<QWidget*>(sheet)})
            rows->addWidget(w);
        rows->addStretch(1);
        columns->addWidget(card, 1);
        // Qt's own file dialog, as the PDF and data exports open it, held in the window.
        auto* files = new QFileDialog(&window);
        // A native dialog would have no Qt widgets to find below and would not be painted into the
        // window's grab.
        files->setOption(QFileDialog::DontUseNativeDialog);
        // A dialog is a window of its own by default; as a plain widget it takes its place in the
        // layout and in the grab.
        files->setWindowFlags(Qt::Widget);
        files->setFixedWidth(420);
        columns->addWidget(files);
        // Widgets have the focus only in an active window, so without this the hasFocus check of
        // each stop would fail.
        QVERIFY(shelltest::showActive(window, QSize(1320, 640)));
        // These are the object names Qt gives the parts of its dialog. They are Qt's inner matter,
        // so the pointers are checked before a stop is built on them.
        auto* upButton = files->findChild<QToolButton*>(QStringLiteral("toParentButton"));
        auto* fileList = files->findChild<QWidget*>(QStringLiteral("treeView"));
        auto* places = files->findChild<QWidget*>(QStringLiteral("sidebar"));
        QVERIFY(upButton && fileList && places);

        // Both helpers return a closure that keeps the widget pointer, to be run later in the
        // loop; the widgets belong to the window and outlive the list.
        const auto whole = [](QWidget* w) { return [w] { return w->rect(); }; };
        const auto tab = [](QWidget* w) { return [w] { w->setFocus(Qt::TabFocusReason); }; };
        // A view is entered by Tab at its first link.
        const auto firstLink = [away](app::SheetView* view) {
            // The focus goes away first, as a widget that has it already gets no new focus event.
            // Moving to the start drops the selection left by the light pass. Tab is pressed only
            // if entering the view has not put the cursor on a link already; a second step would
            // leave the first link.
            return [away, view] {
                away->setFocus(Qt::TabFocusReason);
                view->moveCursor(QTextCursor::Start);
                view->setFocus(Qt::TabFocusReason);
                if (!view->textCursor().charFormat().isAnchor())
                    QTest::keyClick(view, Qt::Key_Tab);
            };
        };
        // NoUpdate moves the current item without selecting it, so the focus mark is measured
        // apart from the selection's colours.
        const auto treeAt = [tree](QTreeWidgetItem* item) {
            return [tree, item] {
                tree->setFocus(Qt::TabFocusReason);
                tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            };
        };
        // visualItemRect leaves out the indentation, but the mark is sought along the full row, so
        // the rectangle is stretched from edge to edge of the viewport. QRect counts its right
        // edge as inside: a viewport 230 wide ends at 229.
        const auto itemRect = [tree](QTreeWidgetItem* item) {
            return [tree, item] {
                QRect r = tree->visualItemRect(item);
                r.setLeft(0);
                r.setRight(tree->viewport()->width() - 1);
                return r.translated(tree->viewport()->pos());
            };
        };
        // The list is used once for each theme, so its 21 stops give 42 rows under the table's
        // heading.
        const std::vector<Stop> stops = {
            {"field", field, tab(field), whole(field)},
            {"button", button, tab(button), whole(button)},
            {"primary button", primary, tab(primary), whole(primary)},
            {"chip", chip, tab(chip), whole(chip)},
            {"chip, chosen", chosenChip, tab(chosenChip), whole(chosenChip)},
            {"tab", plainTab, tab(plainTab), whole(plainTab)},
            {"tab, chosen", chosenTab, tab(chosenTab), whole(chosenTab)},
            {"colour swatch", swatch, tab(swatch), whole(swatch)},
            {"colour swatch, chosen", chosenSwatch, tab(chosenSwatch), whole(chosenSwatch)},
            {"check box", unchecked, tab(unchecked), whole(unchecked)},
            {"check box, checked", checked, tab(checked), whole(checked)},
            {"check box alone, checked", own->box, tab(own->box), whole(own->box)},
            {"slider", slider, tab(slider), whole(slider)},
            {"tile", tiles, firstLink(tiles),
             [tiles] {
                 // The focus is on a link, but the mark must ring the tile around it. tileAt is
                 // asked in viewport coordinates, so the viewport's offset is taken off the link's
                 // centre and added again to the answer; toAlignedRect rounds outwards and cuts
                 // nothing off the tile.
                 const QRect link = focusedLinkRect(tiles);
                 const QRectF tile =
                     app::tileAt(tiles, link.center() - tiles->viewport()->pos()).rect;
                 return tile.toAlignedRect().translated(tiles->viewport()->pos());
             }},
            {"link", links, firstLink(links), [links] { return focusedLinkRect(links); }},
            {"sheet", sheet, tab(sheet), whole(sheet)},
            {"file dialog tool button", upButton, tab(upButton), whole(upButton)},
            {"file dialog list", fileList, tab(fileList), whole(fileList)},
            {"file dialog places", places, tab(places), whole(places)},
            {"menu entry", tree, treeAt(entry), itemRect(entry)},
            {"menu header", tree, treeAt(header), itemRect(header)},
        };

        QStringList table = {QStringLiteral("kind                      | theme | mark    | "
                                            "vs unfocused | vs around | pixels / ring")};
        // Collected rather than checked on the spot, so that one run reports each stop that falls
        // short and still prints the full table.
        QStringList faults;
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            const char* theme = mode == 2 ? "dark" : "light";
            for (app::SheetView* view : {tiles, links, sheet})
                view->refresh(); // as the pages do on a theme change
            // The style string is asked for again once the mode is set, so that it is made under
            // the theme now measured.
            chosenSwatch->setStyleSheet(app::toQ(app::colourSwatchStyle(bandColours.back(), true)));
            for (const Stop& stop : stops) {
                stop.focus();
                QVERIFY2(stop.widget->hasFocus(), stop.kind);
                const QRect target = stop.rect();
                // Four pixels more on each side bring in the colours beside the control: a target
                // of 80 by 30 gives a region of 88 by 38, unless the window's edge cuts it.
                const QRect region =
                    QRect(stop.widget->mapTo(&window, target.topLeft()), target.size())
                        .adjusted(-4, -4, 4, 4) &
                    window.rect();
                const QSize focusedSize = freshSizeHint(stop.widget);
                // Grabbed from the window and not from the control, so that the ground around it
                // is in the picture.
                const QImage focused =
                    window.grab(region).toImage().convertToFormat(QImage::Format_RGB32);
                // The region is not worked out again: both images must show the same pixels for
                // the comparison to hold. The spare field is not a stop itself.
                away->setFocus(Qt::TabFocusReason);
                const QSize unfocusedSize = freshSizeHint(stop.widget);
                const QImage unfocused =
                    window.grab(region).toImage().convertToFormat(QImage::Format_RGB32);
                const contrasttest::FocusMark mark = contrasttest::focusMark(unfocused, focused);
                // The area of a one-pixel line around the target, corners counted twice: 100 by 30
                // asks for 260 pixels, where the outline itself has 256.
                const int ring = 2 * (target.width() + target.height());
                // Negative widths align to the left and match the heading's columns. A dash stands
                // for the colour where no valid one was found.
                table << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 / %7")
                             .arg(QString::fromLatin1(stop.kind), -25)
                             .arg(QString::fromLatin1(theme), -5)
                             .arg(mark.colour.isValid() ? mark.colour.name() : QStringLiteral("-"),
                                  -7)
                             .arg(mark.againstUnfocused, 12, 'f', 2)
                             .arg(mark.againstAround, 9, 'f', 2)
                             .arg(mark.pixels)
                             .arg(ring);
                // The mark trades padding for its frame: a control keeps its size.
                if (mark.againstUnfocused < 3 || mark.againstAround < 3 || mark.pixels < ring ||
                    focusedSize != unfocusedSize)
                    faults << QStringLiteral("%1 (%2)").arg(stop.kind, theme);
            }
        }
        // Printed before the verdict, so the figures are there when the test fails too; noquote
        // keeps the line breaks from being escaped.
        qInfo().noquote() << "\n" + table.join('\n');
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    }
};

QTEST_MAIN(TestFocusMarks)
#include "tst_focus_marks.moc"
