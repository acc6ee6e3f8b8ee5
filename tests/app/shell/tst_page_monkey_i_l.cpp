// Hostile input on the pages i–l (see page_monkey.h).

#include <QUrl>

#include "page_monkey.h"

class TestPageMonkeyIToL : public QObject {
    Q_OBJECT

    pagemonkey::Session session;

public slots:
    // A link a button would open in the browser ends here.
    void dropUrl(const QUrl&) {}

private slots:
    void initTestCase() { session.start(this, "dropUrl"); }
    void cleanupTestCase() { session.finish(); }
    void init() { session.reset(); }

    void pagesIandJ() { session.runPages('i', 'j'); }
    // The circuit pages take most of the time: a program of their own (tst_page_monkey_circuits).
    void pagesK() { session.runPages('k', 'k', {"kreds", "kredsac"}); }
    void pagesL() { session.runPages('l', 'l'); }
};

QTEST_MAIN(TestPageMonkeyIToL)
#include "tst_page_monkey_i_l.moc"
