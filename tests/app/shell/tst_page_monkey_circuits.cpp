// Hostile input on the two circuit pages (see page_monkey.h): they take the longest, so each
// runs in a function of its own, and the program beside the other monkeys.

#include "page_monkey.h"

class TestPageMonkeyCircuits : public pagemonkey::MonkeyTest {
    Q_OBJECT

private slots:
    void directCurrent() { session.runPage(QStringLiteral("kreds")); }
    void alternatingCurrent() { session.runPage(QStringLiteral("kredsac")); }
};

QTEST_MAIN(TestPageMonkeyCircuits)
#include "tst_page_monkey_circuits.moc"
