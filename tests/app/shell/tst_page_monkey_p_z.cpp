// Hostile input on the pages p–z (see page_monkey.h).

#include <QUrl>

#include "page_monkey.h"

class TestPageMonkeyPToZ : public QObject {
    Q_OBJECT

    pagemonkey::Session session;

public slots:
    // A link a button would open in the browser ends here.
    void dropUrl(const QUrl&) {}

private slots:
    void initTestCase() { session.start(this, "dropUrl"); }
    void cleanupTestCase() { session.finish(); }
    void init() { session.reset(); }

    void pagesPtoZ() { session.runPages('p', 'z'); }
};

QTEST_MAIN(TestPageMonkeyPToZ)
#include "tst_page_monkey_p_z.moc"
