// Hostile input on the pages a–h and a spread of formula pages (see page_monkey.h).

#include <QUrl>

#include "page_monkey.h"

class TestPageMonkey : public QObject {
    Q_OBJECT

    pagemonkey::Session session;

public slots:
    // A link a button would open in the browser ends here.
    void dropUrl(const QUrl&) {}

private slots:
    void initTestCase() { session.start(this, "dropUrl"); }
    void cleanupTestCase() { session.finish(); }
    void init() { session.reset(); }

    void pagesAtoH() { session.runPages('a', 'h'); }
    void formulaPages() { session.runFormulaPages(); }
};

QTEST_MAIN(TestPageMonkey)
#include "tst_page_monkey.moc"
