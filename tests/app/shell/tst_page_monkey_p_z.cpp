// Hostile input on the pages p–z (see page_monkey.h).

#include "page_monkey.h"

class TestPageMonkeyPToZ : public pagemonkey::MonkeyTest {
    Q_OBJECT

private slots:
    void pagesPtoZ() { session.runPages('p', 'z'); }
};

QTEST_MAIN(TestPageMonkeyPToZ)
#include "tst_page_monkey_p_z.moc"
