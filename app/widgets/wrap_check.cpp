#include "widgets/wrap_check.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include "sheet/formula_spaces.h"
#include "widgets/label_scripts.h"

namespace app {

WrapCheck::WrapCheck(const QString& text, QWidget* parent)
    : QWidget(parent), box(new QCheckBox(this)), label(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    box->setAccessibleName(QString(text).remove(tag));
    // As every label of running text: a formula in the name breaks only where it reads well.
    label->setTextFormat(Qt::RichText);
    setLabelText(label, bindLabelSpaces(text));
    label->setWordWrap(true);
    label->installEventFilter(this);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(label, 1);
}

bool WrapCheck::eventFilter(QObject* watched, QEvent* event) {
    // A click on the text counts as one on the box, as it does for a plain check box.
    if (watched == label && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint()) && box->isEnabled()) {
            box->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
