// Hostile input on the pages i–l (see page_monkey.h).

#include "page_monkey.h"

class TestPageMonkeyIToL : public pagemonkey::MonkeyTest {
    Q_OBJECT

private slots:
    void pagesIandJ() { session.runPages('i', 'j'); }
    // The circuit pages take most of the time: a program of their own (tst_page_monkey_circuits).
    void pagesK() { session.runPages('k', 'k', {"kreds", "kredsac"}); }
    void pagesL() { session.runPages('l', 'l'); }
};

QTEST_MAIN(TestPageMonkeyIToL)
#include "tst_page_monkey_i_l.moc"
