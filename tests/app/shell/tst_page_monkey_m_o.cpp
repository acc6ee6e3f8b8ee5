// Hostile input on the pages m–o (see page_monkey.h).

#include <QUrl>

#include "page_monkey.h"

class TestPageMonkeyMToO : public QObject {
    Q_OBJECT

    pagemonkey::Session session;

public slots:
    // A link a button would open in the browser ends here.
    void dropUrl(const QUrl&) {}

private slots:
    void initTestCase() { session.start(this, "dropUrl"); }
    void cleanupTestCase() { session.finish(); }
    void init() { session.reset(); }

    void pagesMtoO() { session.runPages('m', 'o'); }
};

QTEST_MAIN(TestPageMonkeyMToO)
#include "tst_page_monkey_m_o.moc"
