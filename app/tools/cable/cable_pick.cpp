#include "tools/cable/cable_pick.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QLineEdit>

#include "core/json.h"
#include "core/number_format.h"
#include "core/store.h"
#include "tools/cable_tables.h"
#include "widgets/card.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"

namespace app {

namespace {

using Choices = std::vector<std::pair<QString, QString>>;

QString stored(const std::string& key, const std::string& def) {
    return QString::fromStdString(storedString(key, def));
}

void storePick(const std::string& key, const QComboBox* box) {
    fl::KeyValueStore::instance().set(key,
                                      fl::JsonValue(box->currentData().toString().toStdString()));
}

// The table value, or an empty field with a placeholder that asks for it. The request is also
// written whole before the field's description: the edit keeps the form column's width, where
// the placeholder may not fit.
void fill(ValueField* field, double value, const char* missing) {
    const QString ask = QString::fromUtf8(missing);
    const bool found = std::isfinite(value);
    // Six digits keep every digit the tables print (fmtNum's two-decimal rounding only acts on
    // five): the field is the solver's input, so 0,1017 must not become 0,102.
    field->setText(found ? QString::fromStdString(fl::fmtNum(value, 6)) : QString());
    field->setPlaceholder(found ? QString() : ask);
    field->edit->setToolTip(found ? QString() : ask);
    field->setRequest(found ? QString() : ask);
}

} // namespace

CablePick::CablePick(Card* card, std::string prefix, const QString& label, bool withType,
                     const std::string& defaultSize, const std::string& defaultType)
    : QObject(card), prefix(std::move(prefix)) {
    materialBox = card->addChoice(label + QStringLiteral(": leder"),
                                  {{QStringLiteral("cu"), QStringLiteral("Kobber (Cu)")},
                                   {QStringLiteral("al"), QStringLiteral("Aluminium (Al)")}},
                                  stored(this->prefix + "_mat", "cu"));
    Choices sizes;
    for (double q : fl::cableSizes())
        sizes.emplace_back(QString::number(q, 'g', 6),
                           QString::fromStdString(fl::fmtNum(q, 5)) + QStringLiteral(" mm²"));
    sizeBox = card->addChoice(label + QStringLiteral(": tværsnit"), sizes,
                              stored(this->prefix + "_q", defaultSize));
    if (withType) {
        Choices types;
        // The names without blanks around their slashes: the longest type still fits the form
        // whole in the narrowest window at the largest text.
        for (const fl::CableType& type : fl::cableTypes())
            types.emplace_back(
                QString::fromStdString(type.id),
                QString::fromStdString(type.description).replace(QStringLiteral(" / "), "/"));
        typeBox = card->addChoice(label + QStringLiteral(": kabeltype"), types,
                                  stored(this->prefix + "_type", defaultType));
    }
    const auto onChange = [this] {
        try {
            refresh();
        } catch (...) {
            // A store that cannot be written still leaves the fields filled for this session.
        }
    };
    if (typeBox)
        connect(typeBox, &QComboBox::currentIndexChanged, this, onChange);
    connect(materialBox, &QComboBox::currentIndexChanged, this, onChange);
    connect(sizeBox, &QComboBox::currentIndexChanged, this, onChange);
}

void CablePick::setFields(ValueField* r, ValueField* x) {
    rField = r;
    xField = x;
    if (rField && (rField->text().isEmpty() || (xField && xField->text().isEmpty())))
        refresh();
}

void CablePick::refresh() {
    if (!rField)
        return;
    const bool aluminium = materialBox->currentData().toString() == QStringLiteral("al");
    const double q = sizeBox->currentData().toString().toDouble();
    // The fields first, so a store that cannot be written still leaves them right.
    fill(rField, fl::cableR(aluminium, q), "findes ikke i tabellen – skriv værdien");
    if (xField && typeBox)
        fill(xField, fl::cableX(typeBox->currentData().toString().toStdString(), q),
             "findes ikke for denne kabeltype – skriv værdien");
    storePick(prefix + "_mat", materialBox);
    storePick(prefix + "_q", sizeBox);
    if (xField && typeBox)
        storePick(prefix + "_type", typeBox);
}

} // namespace app
