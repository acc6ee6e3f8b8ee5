// Hostile input on the two circuit pages (see page_monkey.h): they take the longest, so each
// runs in a function of its own, and the program beside the other monkeys.

#include <QUrl>

#include "page_monkey.h"

class TestPageMonkeyCircuits : public QObject {
    Q_OBJECT

    pagemonkey::Session session;

public slots:
    // A link a button would open in the browser ends here.
    void dropUrl(const QUrl&) {}

private slots:
    void initTestCase() { session.start(this, "dropUrl"); }
    void cleanupTestCase() { session.finish(); }
    void init() { session.reset(); }

    void directCurrent() { session.runPage(QStringLiteral("kreds")); }
    void alternatingCurrent() { session.runPage(QStringLiteral("kredsac")); }
};

QTEST_MAIN(TestPageMonkeyCircuits)
#include "tst_page_monkey_circuits.moc"
