// The text-size list of the settings pop-over, chosen from by keyboard alone, opens again with
// every entry whole in its view at the text size just chosen, in both themes.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QtTest>

#include "list_fit.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "theme/theme.h"

class TestTextSizeList : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        shell.start();
        app::configureApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    void init() { shell.reset(); }
    void cleanup() { shell.reset(); }

    void opensWholeAfterEachChange_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QList<int>>("choices");
        for (const int theme : {1, 2}) {
            const char* name = theme == 1 ? "light" : "dark";
            QTest::addRow("%s, to 130 %%", name) << theme << QList<int>{2};
            QTest::addRow("%s, to 130 %% and back", name) << theme << QList<int>{2, 0};
            QTest::addRow("%s, 115 %% then 130 %%", name) << theme << QList<int>{1, 2};
        }
    }

    void opensWholeAfterEachChange() {
        QFETCH(int, theme);
        QFETCH(QList<int>, choices);
        app::setThemeMode(theme);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        auto* gear = window.findChild<QPushButton*>(QStringLiteral("gear"));
        auto* popover = window.findChild<QFrame*>(QStringLiteral("popover"));
        auto* box = window.findChild<QComboBox*>(QStringLiteral("textSize"));
        QVERIFY(gear && popover && box);
        shelltest::pressSpace(gear);
        QVERIFY(popover->isVisible());
        const shelltest::QuietPopups quiet;
        for (const int choice : choices) {
            // Opened and chosen from by the keys: the arrows, then Return.
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
            QAbstractItemView* view = box->view();
            QTRY_VERIFY(view->isVisible());
            const Qt::Key arrow = choice > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
            for (int steps = std::abs(choice - box->currentIndex()); steps > 0; --steps)
                QTest::keyClick(view, arrow);
            QTest::keyClick(view, Qt::Key_Return);
            QCOMPARE(box->currentIndex(), choice);
            QVERIFY(popover->isVisible());
            QCoreApplication::processEvents();
            const QStringList faults = shelltest::openedListFaults(
                box, QStringLiteral("after choosing %1").arg(box->currentText()));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
        popover->hide();
    }
};

QTEST_MAIN(TestTextSizeList)
#include "tst_text_size_list.moc"
