// The text-size list of the settings pop-over, chosen from by keyboard alone, opens again with
// every entry whole in its view at the text size just chosen, in both themes.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "list_fit.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/page.h"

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

    // Not a check: with AMPELORA_SHOT_DIR set, at the largest text in both themes, the energy
    // page after a row was removed by the keys, and the settings' text-size list reached by Tab
    // and opened by Space, to look at.
    void pictures_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }

    void pictures() {
        QFETCH(int, theme);
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("AMPELORA_SHOT_DIR not set");
        const QString name = theme == 1 ? QStringLiteral("light") : QStringLiteral("dark");
        app::setTextScale(1.3);
        app::setThemeMode(theme);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1024, 700)));
        window.navigate(QStringLiteral("energi"));
        // Faded in whole.
        QTRY_VERIFY(!window.cachedPage(QStringLiteral("energi"))->graphicsEffect());
        auto* table = window.findChild<QTableWidget*>();
        QVERIFY(table);
        shelltest::pressSpace(qobject_cast<QPushButton*>(table->cellWidget(0, 4)));
        QCoreApplication::processEvents();
        window.grab().save(dir + QStringLiteral("/energi-130-%1.png").arg(name));

        auto* box = window.findChild<QComboBox*>(QStringLiteral("textSize"));
        shelltest::pressSpace(window.findChild<QPushButton*>(QStringLiteral("gear")));
        for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != box; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        const shelltest::QuietPopups quiet;
        QTest::keyClick(box, Qt::Key_Space);
        QTRY_VERIFY(box->view()->isVisible());
        QWidget* popup = box->view()->window();
        // The pop-over and the list are windows of their own, laid over the main window.
        QPixmap shot = window.grab();
        {
            QPainter painter(&shot);
            for (QWidget* layer : {box->window(), popup})
                painter.drawPixmap(layer->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()),
                                   layer->grab());
        }
        shot.save(dir + QStringLiteral("/text-size-list-130-%1.png").arg(name));
        QTest::keyClick(box->view(), Qt::Key_Up);
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentIndex(), 2);
    }
};

QTEST_MAIN(TestTextSizeList)
#include "tst_text_size_list.moc"
