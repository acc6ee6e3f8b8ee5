#pragma once

#include <string>

#include <QObject>
#include <QString>

class QComboBox;

namespace app {

class Card;
class ValueField;

// Conductor material, cross-section and, when asked for, cable type as choice rows on a card;
// fills the page's resistance and reactance fields from the cable tables and remembers the
// choices under prefix + "_mat", "_q" and "_type".
class CablePick : public QObject {
    Q_OBJECT

public:
    CablePick(Card* card, std::string prefix, const QString& label, bool withType,
              const std::string& defaultSize, const std::string& defaultType);

    // The fields to fill (xField may be null); fills them at once when one is empty.
    void setFields(ValueField* r, ValueField* x);
    // Stores the choices and overwrites both fields with the table values.
    void refresh();

private:
    std::string prefix;
    ValueField* rField = nullptr;
    ValueField* xField = nullptr;
    QComboBox* materialBox;
    QComboBox* sizeBox;
    QComboBox* typeBox = nullptr;
};

} // namespace app
