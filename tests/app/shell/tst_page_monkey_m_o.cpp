// Hostile input on the pages m–o (see page_monkey.h).

#include "page_monkey.h"

class TestPageMonkeyMToO : public pagemonkey::MonkeyTest {
    Q_OBJECT

private slots:
    void pagesMtoO() { session.runPages('m', 'o'); }
};

QTEST_MAIN(TestPageMonkeyMToO)
#include "tst_page_monkey_m_o.moc"
