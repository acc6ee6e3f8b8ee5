/*
 * Supplies the style sheet for the whole application as one constant text, with names such as @BG
 * and @ACCENT standing where the theme's colours and two image paths go. Qt cannot read those
 * names, so they have to be replaced before the text is used as a style sheet. No name here is the
 * beginning of another, so plain text replacement does not depend on the order of the names, and a
 * new name should keep to that. Rules select by widget type, object name, class and properties
 * such as sel, on, op and danger, so renaming one of these in a widget silently drops its style.
 */
#include "theme/theme_templates.h"

namespace app {

// The application-wide Qt style sheet; later rules win over earlier ones of equal weight.
// Fusion paints the open list of a drop-down as menu items of the box itself: their highlight
// comes from QComboBox::item, not from the rule of the list view.
const char* appStyleTemplate() {
    // Border, padding and margin add up to the same size in each state. A plain button has 1 + 6
    // px above its text, focused 2 + 5; a primary one has 0 + 6, focused 4 margin + 2; pressing
    // moves the text with 7 above and 5 below, still 12. Change one figure and its partner must
    // follow, or widgets jump. Order matters too: QPushButton:focus and QPushButton.primary weigh
    // the same, so the primary rule must stay below to keep its border at 0. Likewise
    // QLineEdit.err stands after the focus rule, so a field in error keeps its @BAD frame while
    // focused.
    return R"css(
QMainWindow, QWidget#central { background: @BG; }
QWidget { font-family: "Segoe UI", system-ui, sans-serif; font-size: 10.5pt; color: @TEXT; }
QFrame#card, QFrame.card { background: @PANEL; border: 1px solid @LINE; border-bottom: 2px solid @LINE; border-radius: 10px; }
QFrame#popover { background: @PANEL; border: 1px solid @LINE; border-radius: 10px; }
QPushButton#gear { font-size: 14pt; padding: 0; }
QFrame#header { background: @PANEL; border-bottom: 1px solid @LINE; }
QFrame#statusbar { background: @PANEL; border-top: 1px solid @LINE; }
QFrame#notice { background: @SOFT; border-bottom: 1px solid @LINE; }
QFrame#notice QLabel { color: @TEXT; }
QFrame#outdated { background: @SOFT; border: 1px solid @ACCENT; border-radius: 8px; }
QFrame#outdated QLabel { color: @TEXT; background: transparent; }
QLabel#brand { font-size: 13pt; font-weight: 600; }
QLabel#mark { font-size: 8pt; color: @MUTED; }
QLabel.crumb { color: @MUTED; font-size: 9pt; }
QLabel.hint { color: @MUTED; font-size: 9.5pt; }
QLabel.sym { font-family: "Cambria", "Times New Roman", serif; font-style: italic; font-size: 13pt; }
QLabel.unit { color: @MUTED; }
QLabel.desc { color: @MUTED; font-size: 9pt; }
QLabel.interp { color: @ACCENT; }
QLabel.h2 { font-size: 17pt; font-weight: 600; }
QLabel.sh { font-size: 11pt; font-weight: 600; margin-top: 6px; }
QLabel.ok { color: @OK; }
QLabel.bad { color: @BAD; }
QLabel.note, QLabel.msg { border-radius: 8px; padding: 8px 12px; }
QLabel.note { background: @SOFT; }
QLabel.msg { background: @CHIP; }
QLineEdit, QComboBox, QTextEdit, QPlainTextEdit, QSpinBox { background: @INPUT; color: @TEXT; border: 1px solid @LINE; border-radius: 7px; padding: 5px 8px; font-size: 11pt; selection-background-color: @ACCENT; }
QLineEdit:hover, QComboBox:hover { border: 1px solid @MUTED; }
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus, QSpinBox:focus { border: 2px solid @ACCENT; padding: 4px 7px; }
QCheckBox:hover { color: @ACCENT; }
QLineEdit.err { border: 1px solid @BAD; padding: 5px 8px; }
QComboBox { min-width: 150px; }
QComboBox::drop-down { border: 0; width: 24px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/down.svg); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: @PANEL; color: @TEXT; selection-background-color: @SOFT; selection-color: @ACCENT; }
QComboBox::item { selection-background-color: @SOFT; selection-color: @ACCENT; }
QPushButton { background: transparent; color: @TEXT; border: 1px solid @LINE; border-radius: 7px; padding: 6px 14px; font-size: 10.5pt; outline: 0; }
QPushButton:hover { background: @CHIP; border-color: @MUTED; }
QPushButton:pressed { background: @SOFT; border-color: @ACCENT; }
QPushButton:focus { border: 2px solid @ACCENT; padding: 5px 13px; }
QCheckBox:focus { color: @ACCENT; border-color: @ACCENT; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid @MUTED; border-radius: 4px; background: @INPUT; }
QCheckBox::indicator:hover { border-color: @ACCENT; }
QCheckBox::indicator:focus { border: 2px solid @ACCENT; width: 14px; height: 14px; }
QCheckBox::indicator:checked { background: @ACCENT; border-color: @ACCENT; image: url(@CHECKIMG); }
QCheckBox::indicator:indeterminate { background: @ACCENT; border-color: @ACCENT; image: url(@DASHIMG); }
QCheckBox::indicator:disabled { background: @CHIP; border-color: @LINE; }
QPushButton:disabled { color: @MUTED; }
QPushButton.primary { background: @ACCENT; color: @BTNTEXT; border: 0; font-weight: 600; }
QPushButton.primary:hover { background: @ACCENT; color: @BTNTEXT; }
QPushButton.primary:pressed { background: @ACCENT; color: @BTNTEXT; padding-top: 7px; padding-bottom: 5px; }
/* Focus trades padding for its frame, so a button keeps its size in every state. A primary
   button's frame is a ring of its own colour with a gap of the ground inside: no single colour
   stands out from both the fill and the ground. The style paints that ring in the margin. */
QPushButton.primary:focus { margin: 4px; border-radius: 8px; padding: 2px 10px; }
QPushButton.primary:focus:pressed { padding-top: 3px; padding-bottom: 1px; }
QPushButton.chip { background: @CHIP; border: 1px solid @LINE; border-radius: 12px; padding: 3px 10px; font-size: 9.5pt; }
QPushButton.chip:hover { border-color: @ACCENT; }
QPushButton.chip:pressed { background: @SOFT; padding-top: 4px; padding-bottom: 2px; }
QPushButton.chip:focus { border: 2px solid @ACCENT; padding: 2px 9px; }
QPushButton.chip:focus:pressed { padding-top: 3px; padding-bottom: 1px; }
QPushButton.ockey:pressed { background: @SOFT; border-color: @ACCENT; padding-top: 7px; padding-bottom: 5px; }
QPushButton.tile:pressed { background: @SOFT; }
QPushButton.chip[sel="true"] { background: @SOFT; border-color: @ACCENT; color: @ACCENT; }
/* The chosen chip already has a line of the focus colour: focus rings it in the text's colour. */
QPushButton.chip[sel="true"]:focus { border: 2px solid @TEXT; padding: 2px 9px; }
QPushButton.tab[on="true"] { background: @SOFT; color: @ACCENT; border-color: @ACCENT; }
/* The chosen tab already has a line of the focus colour: focus rings it, as a primary button. */
QPushButton.tab[on="true"]:focus { margin: 4px; border: 1px solid @ACCENT; border-radius: 8px; padding: 2px 10px; }
QPushButton.danger { color: @BAD; }
QPushButton.tile { background: @PANEL; border: 1px solid @LINE; border-radius: 12px; padding: 12px; text-align: left; }
QPushButton.tile:hover { border-color: @ACCENT; }
QPushButton.sw { border: 2px solid @MUTED; border-radius: 6px; min-width: 26px; max-width: 26px; min-height: 26px; max-height: 26px; padding: 0; }
QPushButton.sw[on="true"] { border: 3px solid @ACCENT; }
QPushButton.ockey { background: @CHIP; border: 1px solid @LINE; border-radius: 7px; padding: 6px 4px; font-size: 11pt; min-width: 38px; min-height: 24px; }
QPushButton.ockey[op="true"] { color: @ACCENT; font-weight: 600; }
QPushButton.ockey[danger="true"] { color: @BAD; }
QPushButton.ockey:focus { border: 1px solid @LINE; padding: 6px 4px; }
QPushButton.ockey:hover { border-color: @ACCENT; }
QPushButton.linkbtn { border: 2px solid transparent; border-radius: 4px; color: @ACCENT; text-decoration: underline; padding: 0 3px; }
QPushButton.linkbtn:focus { border-color: @ACCENT; }
QTreeWidget { background: @PANEL; border: 0; border-right: 1px solid @LINE; font-size: 10.5pt; outline: 0; }
QTreeWidget::item { padding: 2px 4px; border: 2px solid transparent; border-radius: 6px; }
QTreeWidget::item:hover { background: @CHIP; }
QTreeWidget::item:selected { background: @SOFT; color: @ACCENT; font-weight: 600; }
QTreeWidget::item:selected:hover { background: @SOFT; }
QTreeWidget::branch { background: @PANEL; }
QTreeWidget::item:focus { border-color: @ACCENT; }
QScrollArea { border: 0; background: transparent; }
QScrollArea.framed { border: 1px solid @LINE; border-radius: 8px; }
QScrollArea > QWidget > QWidget { background: transparent; }
QTextBrowser { background: @PANEL; border: 0; }
QScrollBar:vertical { background: transparent; width: 14px; margin: 0; }
QScrollBar::handle:vertical { background: @MUTED; border-radius: 5px; min-height: 36px; margin: 3px 4px; }
QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: @TEXT; margin: 3px 2px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QScrollBar:horizontal { background: transparent; height: 14px; }
QScrollBar::handle:horizontal { background: @MUTED; border-radius: 5px; min-width: 36px; margin: 4px 3px; }
QScrollBar::handle:horizontal:hover, QScrollBar::handle:horizontal:pressed { background: @TEXT; margin: 2px 3px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }
QCheckBox { spacing: 6px; border: 2px solid transparent; border-radius: 6px; padding: 1px 3px; outline: 0; }
/* A slider is ringed where the keys stand, as a field is: the handle alone is too small a mark. */
QSlider { background: transparent; min-height: 22px; border: 2px solid transparent; border-radius: 7px; padding: 2px 6px; }
QSlider:focus { border-color: @ACCENT; }
QSlider::groove:horizontal { height: 6px; background: @CHIP; border: 1px solid @LINE; border-radius: 4px; margin: 0; }
QSlider::sub-page:horizontal { background: @ACCENT; border: 1px solid @ACCENT; border-radius: 4px; }
QSlider::add-page:horizontal { background: @CHIP; border: 1px solid @LINE; border-radius: 4px; }
QSlider::handle:horizontal { width: 18px; height: 18px; margin: -7px 0; background: @PANEL; border: 2px solid @ACCENT; border-radius: 10px; }
QSlider::handle:horizontal:hover { background: @ACCENT; }
QToolTip { background: @PANEL; color: @TEXT; border: 1px solid @LINE; }
/* Qt's own file dialog marks the keys on its tool buttons and lists as plainly as ours do. */
QFileDialog QToolButton { background: transparent; border: 2px solid transparent; border-radius: 6px; padding: 2px; outline: 0; }
QFileDialog QToolButton:hover { background: @CHIP; }
QFileDialog QToolButton:checked, QFileDialog QToolButton:pressed { background: @SOFT; }
QFileDialog QToolButton:focus { border-color: @ACCENT; }
QFileDialog #sidebar, QFileDialog #listView, QFileDialog #treeView { border: 1px solid @LINE; padding: 1px; }
QFileDialog #sidebar:focus, QFileDialog #listView:focus, QFileDialog #treeView:focus { border: 2px solid @ACCENT; padding: 0; }
QTableWidget { background: @PANEL; alternate-background-color: @CHIP; gridline-color: @LINE; border: 1px solid @LINE; border-radius: 6px; }
QHeaderView::section { background: @CHIP; color: @TEXT; border: 0; border-bottom: 1px solid @LINE; padding: 4px; }
QMenu { background: @PANEL; border: 1px solid @LINE; }
QMenu::item:selected { background: @SOFT; color: @ACCENT; }
QSplitter::handle { background: @LINE; width: 1px; }
QTabBar::tab { background: transparent; border: 1px solid @LINE; border-radius: 7px; padding: 5px 12px; margin-right: 6px; }
QTabBar::tab:selected { background: @SOFT; color: @ACCENT; border-color: @ACCENT; }
QProgressBar { background: @CHIP; border: 0; border-radius: 5px; height: 10px; text-align: center; }
QProgressBar::chunk { background: @ACCENT; border-radius: 5px; }
)css";
}

} // namespace app
