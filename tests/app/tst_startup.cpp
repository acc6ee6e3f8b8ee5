/*
 * Checks that configuring the QApplication made by QTEST_MAIN sets the name and style, and that
 * the main window opens under the same name.
 */
#include <cstdio>

#include <QApplication>
#include <QStyle>
#include <QtTest>

#include "main_window.h"
#include "startup.h"

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void namesTheApplicationAndKeepsThePoint() {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        QVERIFY(application);
        app::configureApplication(*application);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Ampelora"));
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        char buffer[32];
        // snprintf follows the C locale for numbers, so a locale with a decimal comma would write
        // "2,5" here.
        std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
        QCOMPARE(QByteArray(buffer), QByteArray("2.5"));
    }

    void showsTheMainWindow() {
        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ampelora"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
