#pragma once

// The navigation column's tree: sections of the menu with their pages, narrowed by the search
// field, which also lists the formulas it finds below the pages. The main window's buildNav,
// navItemClicked and openFirstHit live in nav_tree.cpp.

#include <map>
#include <string>

#include <QString>

#include "core/json.h"

class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

namespace fl {
struct NavSection;
}

namespace app {

// The open sections before and after reading the stored "navOpen": "n_tools", "n_ov" and
// "n_help" open, then every member of a stored object (a member that is not a boolean reads
// as closed). A stored value that is not an object leaves the defaults.
std::map<QString, bool> navOpenFrom(const fl::JsonValue& stored);

// A page's label in the tree: its title with subscripts; the two circuit sections drop the
// current kind from the end ("Tegn et kredsløb – jævnstrøm" shows as "Tegn et kredsløb").
std::string navLabel(const std::string& sectionId, const std::string& title);

// The tree's look and behaviour: two columns (titles, the sections' arrows), no header.
void setUpNavTree(QTreeWidget* tree);
// The navigation tree, set up as above; each row paints within its item's own rectangle.
QTreeWidget* makeNavTree(QWidget* parent);
// A section heading (spaced capitals, its arrow in the second column) and a page under it.
QTreeWidgetItem* navSectionItem(QTreeWidget* tree, const fl::NavSection& section);
QTreeWidgetItem* navPageItem(QTreeWidgetItem* heading, const QString& label, const QString& id);

} // namespace app
