#pragma once

#include <vector>

#include <QWidget>

class QVBoxLayout;

namespace app {

class ValueField;

// A column of value fields, and the headings between them, that no card's form holds (a page
// builds them anew as a choice changes). Its fields line up as a form's do, in one column of
// symbols, edits and units, and all of them put their descriptions under their edits where the
// panel is too narrow for any of them beside its unit; it asks for no more than that width.
class FieldPanel : public QWidget {
    Q_OBJECT

public:
    explicit FieldPanel(QWidget* parent);

    QSize minimumSizeHint() const override;

    QVBoxLayout* column; // fields and headings, top to bottom

protected:
    // A new width, text size or field changes the room the rows need.
    bool event(QEvent* event) override;

private:
    std::vector<ValueField*> fields() const;
    void alignFields();
};

} // namespace app
