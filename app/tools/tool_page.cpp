#include "tools/tool_page.h"

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/palette.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "widgets/busy_button.h"
#include "widgets/card.h"
#include "widgets/page_host.h"
#include "widgets/value_field.h"

namespace app {

std::string calculationErrorBox(const std::string& what) {
    return fl::msgBox("Noget passer ikke – tjek værdierne. <span class=\"crumb\">" +
                          fl::htmlEscape(what) + "</span>",
                      true);
}

void styleFigureView(SheetView* view) {
    const fl::Palette& p = fl::palette();
    view->setStyleSheet(QStringLiteral("QTextBrowser { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; padding: 6px; }")
                            .arg(QString::fromStdString(p.bg), QString::fromStdString(p.line)));
    view->document()->setDocumentMargin(10);
    // A picture with nothing to act on is no Tab stop.
    view->setFocusPolicy(Qt::ClickFocus);
    // The form's picture is looked at as a whole: on a narrow page it is drawn smaller rather
    // than cut at the frame's edge and scrolled.
    view->setFiguresFit(true);
}

ToolPage::ToolPage(PageHost* mainWindow, const QString& crumb, const QString& heading,
                   const QString& hint, const QString& resultTitle)
    : Page(nullptr), mainWindow(mainWindow) {
    form = addCard();
    form->addCrumb(crumb);
    form->addHeading(heading);
    if (!hint.isEmpty())
        form->addHint(hint);
    resultArea = new ResultArea(mainWindow, resultTitle, this);
}

void ToolPage::addButtons(const QString& primary, bool withClear, const QString& third) {
    QHBoxLayout* row = form->addButtonRow();
    QPushButton* main = form->addButton(row, primary, "primary");
    connect(main, &QPushButton::clicked, this, [this, main] {
        try {
            runBusy(main, [this] { run(); });
        } catch (const std::exception& e) {
            showNotes(calculationErrorBox(e.what()));
        } catch (...) {
            showNotes(calculationErrorBox("ukendt fejl"));
        }
    });
    if (withClear) {
        QPushButton* clear = form->addButton(row, QStringLiteral("Ryd"), nullptr);
        connect(clear, &QPushButton::clicked, this, [this] {
            try {
                clearForm();
            } catch (const std::exception& e) {
                showNotes(calculationErrorBox(e.what()));
            }
        });
    }
    if (!third.isEmpty()) {
        QPushButton* extra = form->addButton(row, third, nullptr);
        connect(extra, &QPushButton::clicked, this, [this] {
            try {
                fillExample();
            } catch (const std::exception& e) {
                showNotes(calculationErrorBox(e.what()));
            }
        });
    }
    notes = new SheetView(form);
    notes->setMaximumHeight(200);
    notes->hide();
    form->vbox->addWidget(notes);
    column->insertWidget(column->count() - 1, resultArea, 1);
    // An empty area takes no room; it shows with the first result.
    resultArea->hide();
    for (ValueField* field : form->fields())
        connect(field, &ValueField::enterPressed, this, &ToolPage::run);
    // An answer or a message on show was worked out for the choices as they stood: a changed
    // choice asks again at once. The page's own reaction to the choice, connected before,
    // has run by then (a voltage that follows the net, a cable's values). The page stays
    // where it is, so the choice stays in view for the next change.
    for (QComboBox* choice : form->findChildren<QComboBox*>())
        connect(choice, &QComboBox::currentIndexChanged, this, [this] {
            if (resultArea->isHidden() && (!notes || notes->isHidden()))
                return;
            try {
                const QScopedValueRollback<bool> still(keepScroll, true);
                run();
            } catch (const std::exception& e) {
                showNotes(calculationErrorBox(e.what()));
            } catch (...) {
                showNotes(calculationErrorBox("ukendt fejl"));
            }
        });
}

void ToolPage::run() {
    if (notes)
        notes->hide();
    for (ValueField* field : form->fields())
        field->setError(false);
    auto record = std::make_shared<fl::ToolOut>();
    resultArea->show();
    resultArea->setProvider([this, record]() -> std::string {
        try {
            *record = calculate();
        } catch (const std::exception& e) {
            *record = fl::ToolOut();
            record->message = calculationErrorBox(e.what());
        } catch (...) {
            *record = fl::ToolOut();
            record->message = calculationErrorBox("ukendt fejl");
        }
        return record->ok ? record->html : std::string();
    });
    if (record->ok) {
        resultArea->whenAnswersShown([window = mainWindow, values = record->values] {
            for (const fl::ToolValue& value : values)
                window->addResult(value.name, value.value, value.unit);
        });
        if (!keepScroll)
            scrollToLater(resultArea);
        return;
    }
    resultArea->clear();
    resultArea->hide();
    for (const std::string& key : record->fields)
        if (ValueField* field = form->field(QString::fromStdString(key)))
            field->setError(true);
    if (!record->message.empty())
        showNotes(record->message);
}

void ToolPage::showNotes(const std::string& html) {
    if (!notes)
        return;
    notes->setContent(buildSheet([html] { return html; }));
    notes->show();
    // Below a long form the message would stand out of sight. After a changed choice the
    // choice stays in view with it, for the next change.
    QWidget* focused = QApplication::focusWidget();
    revealLater(notes, keepScroll && focused && inner->isAncestorOf(focused) ? focused : nullptr);
}

void ToolPage::clearForm() {
    form->resetFields(true);
    resultArea->clear();
    resultArea->hide();
    if (notes)
        notes->hide();
    onCleared();
}

void ToolPage::onShown() {
    form->focusFirstEmpty();
}

void ToolPage::onSettingsChanged() {
    resultArea->view()->refresh();
}

void ToolPage::onThemeChanged() {
    resultArea->view()->refresh();
    live();
}

} // namespace app
