#pragma once

#include <functional>
#include <utility>

#include <QLineEdit>
#include <QObject>
#include <QString>

namespace app {

// Keeps a verdict to the answer it was given for: when the field's text changes from that
// answer, typed or written by the calculator's "→ svar", the page's drop takes the verdict
// away, so none stands under an answer it was not given for. Owned by the field.
class AnswerVerdict : public QObject {
public:
    AnswerVerdict(QLineEdit* field, std::function<void()> drop)
        : QObject(field), field(field), drop(std::move(drop)) {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!isStanding || text.trimmed() == judged)
                return;
            isStanding = false;
            this->drop();
        });
    }

    // A verdict on the field's present answer is shown.
    void given() {
        judged = field->text().trimmed();
        isStanding = true;
    }
    // What was shown in its place is no verdict (a formula or a hint alone): nothing to drop.
    void withdrawn() { isStanding = false; }

private:
    QLineEdit* field;
    std::function<void()> drop;
    QString judged; // the answer the verdict is about, trimmed
    bool isStanding = false;
};

} // namespace app
