#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace app {

class ValueField;

// A framed box of rows: headings, texts, value fields, choices and button rows, with the
// program's fixed sizes and style classes.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QWidget* parent);

    // Rich-text label; cls (may be null) is its style class.
    QLabel* addLabel(const QString& text, const char* cls);
    QLabel* addHeading(const QString& text); // "h2"
    QLabel* addCrumb(const QString& text);   // "crumb"
    QLabel* addHint(const QString& text);    // "hint"
    // A section heading ("sh"); fields after it start a new grid below it.
    QLabel* addSection(const QString& text);
    // Ends the current field grid; the next field starts a new grid below what follows.
    void endGrid();

    // description and unit are UTF-8.
    ValueField* addField(const QString& symbol, const std::string& description,
                         const std::string& unit, const QString& example);
    // choices are (value, text) pairs; current selects by value, else the first stays current.
    QComboBox* addChoice(const QString& label,
                         const std::vector<std::pair<QString, QString>>& choices,
                         const QString& current);
    // A row whose buttons line up from the left.
    QHBoxLayout* addButtonRow();
    QPushButton* addButton(QBoxLayout* row, const QString& text, const char* cls);

    // First field with exactly this symbol, or null.
    ValueField* field(const QString& name) const;
    std::vector<ValueField*> fields() const;
    // UTF-8 symbol -> UTF-8 text of every field; a later field with the same symbol wins.
    std::map<std::string, std::string> texts() const;
    // Sets every field to its example (useExample) or empty, and refreshes it.
    void resetFields(bool useExample);
    // Focuses the first field whose text is empty.
    void focusFirstEmpty();

    QVBoxLayout* vbox; // rows; pages may add their own widgets and layouts here

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How much wider than now the card may be, or, negative, how much its rows hold it wider
    // than the page's view: a card on a scrolling page learns its room from the view, which it
    // watches, since a card held wide by its own rows gets no resize when the view narrows.
    int slack();
    void ensureGrid();
    // Gives the symbols and choice labels of each grid one column, as wide as its widest label
    // where the card has room, so that every edit and list of the grid starts at one x whatever
    // the text size; a choice label that does not fit wraps.
    void alignColumns();

    QWidget* gridHost = nullptr;
    QGridLayout* grid = nullptr;
    std::vector<ValueField*> fieldList;
    std::vector<std::pair<QLabel*, QComboBox*>> choiceRows;
    QPointer<QWidget> watchedView;
};

} // namespace app
