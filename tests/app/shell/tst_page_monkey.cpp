// Hostile input on the pages a–h and a spread of formula pages (see page_monkey.h).

#include "page_monkey.h"

class TestPageMonkey : public pagemonkey::MonkeyTest {
    Q_OBJECT

private slots:
    void pagesAtoH() { session.runPages('a', 'h'); }
    void formulaPages() { session.runFormulaPages(); }
};

QTEST_MAIN(TestPageMonkey)
#include "tst_page_monkey.moc"
