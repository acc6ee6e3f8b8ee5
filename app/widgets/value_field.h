#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace app {

// One input row: the quantity's symbol, a line edit, the unit, and a line that shows at once
// what the typed text means ("= 4,8936") or that it cannot be read.
class ValueField : public QWidget {
    Q_OBJECT

public:
    ValueField(const QString& symbol, const std::string& description, const std::string& unit,
               const QString& example, QWidget* parent);

    // Refreshes the interpretation line from the current text.
    void interpret();
    // Shows or removes the style sheet's error look on the line edit.
    void setError(bool on);
    QString text() const;
    // The number the interpretation line shows: the text read with the field's unit taken
    // off ("2,50 kr/kWh" is 2,5); NaN when blank or unreadable.
    double value() const;
    void setText(const QString& text);
    void setPlaceholder(const QString& text);
    // A request shown whole before the description while the field is empty ("" for none).
    void setRequest(const QString& text);
    // What to say about a text the field does not take, such as a unit typed where only the
    // number goes ("5 m" where the metre is chosen elsewhere, not 5 milli): said instead of any
    // reading, and the value is NaN (plain text; "" reads the text as usual). Read at the next
    // interpretation.
    void setUnreadableHint(std::function<std::string(const std::string& typed)> hint);
    // The least width the row takes right of its symbol, with the interpretation and the
    // description beside the unit or, stacked, under the edit.
    int widthBesideSymbol(bool stackedTail) const;
    // Puts the interpretation and the description under the edit, where the card is too narrow
    // for them beside the unit, or back beside it.
    void setStacked(bool on);
    bool isStacked() const { return stacked; }

    QString symbol;  // value key, e.g. "U", "R_tot", "cosphi"
    QString example; // the initial text
    QLineEdit* edit;
    QLabel* symbolLabel; // its card widens it to the column's widest symbol
    QLabel* unitLabel;
    QLabel* interpLabel;
    QLabel* descLabel = nullptr; // wraps; its card gives it the column's longest word's width
    bool noInterp = false;       // for fields that take several values; the line stays empty

signals:
    void enterPressed();
    void changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a receiver of the field's signals threw, in the interpretation line.
    void showFailure(const std::string& message);
    // The interpretation line, and the description after it set off by a dash while it shows.
    void setInterpretation(const QString& text);

    QGridLayout* grid;
    QHBoxLayout* tail; // the interpretation and the description
    bool stacked = false;
    QString description; // rich text
    QString request;
    std::string failure; // the failure shown, empty while none is
    std::function<std::string(const std::string&)> unreadableHint;
};

} // namespace app
