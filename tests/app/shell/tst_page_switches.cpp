// Switching the theme and the text size with pages opened, as a student does in the settings:
// a page out of sight follows when it is shown next, with nothing of it lost, and the button
// that computes keeps its size under the pointer at every text size. Saves the window in
// $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <cmath>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "core/palette.h"
#include "pages/result_area.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/card.h"
#include "widgets/page.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

namespace {

using apptest::settle;

void save(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

QStringList fieldTexts(QWidget* page) {
    QStringList texts;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        texts << edit->text();
    return texts;
}

// The point size of every label, field, button and drop-down shown on the page.
std::vector<std::pair<QPointer<QWidget>, double>> shownFontSizes(QWidget* page) {
    std::vector<std::pair<QPointer<QWidget>, double>> sizes;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                               qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)))
            sizes.emplace_back(w, w->font().pointSizeF());
    return sizes;
}

void setTextSize(app::MainWindow& window, int index) {
    window.findChild<QComboBox*>(QStringLiteral("textSize"))->setCurrentIndex(index);
}

} // namespace

class TestPageSwitches : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() { shell.reset(); }

    // A page out of sight at a switch of theme and text size is left as it was drawn, and
    // follows when it is shown next: its fields, its result with the steps revealed in it,
    // its place and its focus as they would be without the switch.
    void hiddenPageFollowsWhenShown() {
        app::setThemeMode(1);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        window.setStepMode(true);
        window.navigate(QStringLiteral("ac"));
        app::Page* page = window.cachedPage(QStringLiteral("ac"));
        auto* form = page->findChild<app::Card*>();
        form->field(QStringLiteral("U"))->setText(QStringLiteral("230"));
        form->field(QStringLiteral("R"))->setText(QStringLiteral("10"));
        form->field(QStringLiteral("L"))->setText(QStringLiteral("0,1"));
        QPushButton* compute = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Beregn"))
                compute = b;
        QVERIFY(compute);
        compute->click();
        settle();
        app::SheetBox* box = page->findChild<app::ResultArea*>()->sheetBox();
        QVERIFY(box->stepBar->isVisible());
        box->nextButton->click();
        box->nextButton->click();
        settle();
        const int revealed = box->view->shownSteps();
        QVERIFY(revealed >= 2 && revealed < box->view->totalSteps());
        const QStringList fields = fieldTexts(page);
        const QString result = box->view->toPlainText();

        // Where the focus and the place are when the page is shown again without a switch.
        window.navigate(QStringLiteral("hjem"));
        window.navigate(QStringLiteral("ac"));
        settle();
        const QWidget* focus = QApplication::focusWidget();
        const int place = page->verticalScrollBar()->value();
        const auto sizesBefore = shownFontSizes(page);
        QVERIFY(sizesBefore.size() > 10);

        window.navigate(QStringLiteral("hjem"));
        settle();
        save(window, QStringLiteral("switches-1-home-light"));
        window.setTheme();
        setTextSize(window, 2);
        settle();
        save(window, QStringLiteral("switches-2-home-dark-130"));
        // Out of sight, nothing of the page was redone.
        QVERIFY(box->view->outdated());
        QCOMPARE(box->view->renderedPalette(), fl::Palette());

        window.navigate(QStringLiteral("ac"));
        settle();
        save(window, QStringLiteral("switches-3-ac-dark-130"));
        QVERIFY(!box->view->outdated());
        QCOMPARE(fieldTexts(page), fields);
        QCOMPARE(box->view->toPlainText(), result);
        QCOMPARE(box->view->shownSteps(), revealed);
        QVERIFY(box->stepBar->isVisible());
        QCOMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(page->verticalScrollBar()->value(), place);
        // Its widgets wear the new theme: the field's text in the dark text colour.
        QCOMPARE(form->field(QStringLiteral("U"))->edit->palette().color(QPalette::Text),
                 app::toColor(fl::palette().text));
        // And the new text size: every text shown on it 1,3 times as large, its sheet as well;
        // and back to normal the same way.
        const auto followsSize = [&](double scale) {
            QCOMPARE(box->view->renderedScale(), scale);
            QStringList wrong;
            for (const auto& [w, before] : sizesBefore)
                if (w && w->isVisible() && before > 0 &&
                    std::abs(w->font().pointSizeF() - scale * before) > 0.05)
                    wrong << QStringLiteral("%1 \"%2\": %3 pt, was %4 pt")
                                 .arg(QString::fromLatin1(w->metaObject()->className()),
                                      w->property("text").toString().left(30))
                                 .arg(w->font().pointSizeF())
                                 .arg(before);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        };
        followsSize(1.3);
        if (QTest::currentTestFailed())
            return;
        window.navigate(QStringLiteral("hjem"));
        setTextSize(window, 0);
        settle();
        window.navigate(QStringLiteral("ac"));
        settle();
        save(window, QStringLiteral("switches-4-ac-dark-100"));
        followsSize(1.0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fieldTexts(page), fields);
        QCOMPARE(box->view->toPlainText(), result);
        QCOMPARE(box->view->shownSteps(), revealed);
    }

    // The button that computes, clicked with the mouse, keeps its size and its whole text under
    // the pointer with the focus it got, on every page that has one, at 100 % and 130 % text.
    void computeButtonsKeepTheirSize() {
        app::setThemeMode(1);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        const QStringList labels = {QStringLiteral("Beregn"), QStringLiteral("Find kablet"),
                                    QStringLiteral("Løs"), QStringLiteral("Læg sammen"),
                                    QStringLiteral("Vis fremgangsmåden")};
        std::vector<QString> ids;
        // The button comes from the one style text; a few pages of each kind of form show it.
        for (const char* id : {"ac", "trefase", "motor", "energi", "sf3", "kreds"})
            ids.push_back(QString::fromLatin1(id));
        ids.push_back(QString::fromStdString(fl::formulaCatalogue().front().id));
        QStringList faults;
        for (const int textSize : {0, 2}) {
            setTextSize(window, textSize);
            for (const QString& id : ids) {
                window.navigate(id);
                settle();
                app::Page* page = window.cachedPage(id);
                QPushButton* button = nullptr;
                for (QPushButton* b : page->findChildren<QPushButton*>())
                    if (b->isVisible() && labels.contains(b->text()) &&
                        b->property("class").toString().contains(QStringLiteral("primary")))
                        button = b;
                if (!button) {
                    faults << id + QStringLiteral(": no button that computes");
                    continue;
                }
                page->ensureWidgetVisible(button);
                settle();
                const QSize before = button->size();
                QTest::mouseMove(button);
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                const QRect text =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                const QString name = QStringLiteral("%1 %2 %: \"%3\" ")
                                         .arg(id)
                                         .arg(textSize == 0 ? 100 : 130)
                                         .arg(button->text());
                if (button->size() != before)
                    faults << name + QStringLiteral("%1×%2 before, %3×%4 after")
                                         .arg(before.width())
                                         .arg(before.height())
                                         .arg(button->width())
                                         .arg(button->height());
                if (text.height() < button->fontMetrics().height())
                    faults << name + QStringLiteral("text cut, %1 px for %2 px")
                                         .arg(text.height())
                                         .arg(button->fontMetrics().height());
            }
            save(window, QStringLiteral("compute-button-%1").arg(textSize == 0 ? 100 : 130));
        }
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestPageSwitches)
#include "tst_page_switches.moc"
