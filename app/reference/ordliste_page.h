#pragma once

#include <string>

#include <QString>

#include "widgets/page.h"

class QLineEdit;

namespace app {

class FlowLayout;
class PageHost;
class SheetView;

// The glossary ("ordliste"): topic chips, a search across all topics and one card per term.
// Other pages hand it a term through "ordliste_q".
class OrdlistePage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit OrdlistePage(PageHost* window);

    // Rebuilds the topic chips from the open entries.
    void buildTopics();
    void addTopicChip(const QString& label, const std::string& topic, bool selected);
    // Makes the topic current and remembers it under "ordliste_sec".
    void selectTopic(const std::string& topic);
    void followLink(const QString& link);

    // Takes a term handed over through "ordliste_q" into the search field.
    void onShown() override;
    void onThemeChanged() override;

    QLineEdit* searchField() const { return search; }
    SheetView* sheetView() const { return view; }
    const std::string& currentTopic() const { return topic; }

private:
    void draw();

    PageHost* window;
    QLineEdit* search = nullptr;
    QWidget* chipBox = nullptr;
    FlowLayout* chips = nullptr;
    SheetView* view = nullptr;
    std::string topic; // empty: all topics
};

} // namespace app
