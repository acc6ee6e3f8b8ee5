#pragma once

#include <string>

#include <QString>

#include "widgets/page.h"

namespace app {

class FlowLayout;
class PageHost;
class SheetView;

// The formula finder ("finder") and the calculator index ("udregnere"): the tree of formula
// groups, one level at a time, with breadcrumb chips back up. Each keeps its level under its
// key + "_path".
class FinderPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    static Page* createUdregnere(PageHost* window);
    FinderPage(PageHost* window, std::string key, const QString& crumb, const QString& title,
               const QString& intro, bool calculatorsOnly);

    // Rebuilds the breadcrumb row and shows the current level.
    void draw();
    // Moves to the level of a path of group ids; a path naming no group changes nothing.
    void setPath(const std::string& path);
    // The sheet of one level: sub-topic tiles, calculator chips, then formula cards or, for
    // the calculator index, calculator tiles.
    static std::string renderTopic(const std::string& path, bool calculatorsOnly);

    void onThemeChanged() override;

    const std::string& currentPath() const { return path; }
    SheetView* sheetView() const { return view; }
    QWidget* chipRow() const { return chipBox; }

private:
    void followLink(const QString& link);
    // Up to the level of target, which holds the one shown; keys on the sheet then stand on
    // the tile they came up from, as back in a web browser.
    void goUpTo(const std::string& target);

    PageHost* window;
    std::string key;
    std::string path;
    bool calculatorsOnly;
    QWidget* chipBox = nullptr;
    FlowLayout* chips = nullptr;
    SheetView* view = nullptr;
};

} // namespace app
