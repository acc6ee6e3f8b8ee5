#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include "widgets/flow_layout.h"
#include "widgets/side_split.h"

namespace {

// A widget with a fixed size hint.
class Block : public QWidget {
public:
    Block(QSize size, QWidget* parent) : QWidget(parent), size(size) {}
    QSize sizeHint() const override { return size; }
    QSize minimumSizeHint() const override { return size; }

private:
    QSize size;
};

} // namespace

class TestFlowLayout : public QObject {
    Q_OBJECT

private slots:
    void wrapsIntoRows() {
        QWidget host;
        auto* flow = new app::FlowLayout(&host, 6, 6);
        std::vector<Block*> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(new Block({80, 20}, &host));
            flow->addWidget(blocks.back());
        }
        QCOMPARE(flow->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(flow->heightForWidth(200), 46);
        flow->setGeometry(QRect(0, 0, 200, 46));
        QCOMPARE(blocks[0]->geometry(), QRect(0, 0, 80, 20));
        QCOMPARE(blocks[1]->geometry(), QRect(86, 0, 80, 20));
        QCOMPARE(blocks[2]->geometry(), QRect(0, 26, 80, 20));
        QCOMPARE(flow->minimumSize(), QSize(80, 20));
        QCOMPARE(flow->sizeHint(), flow->minimumSize());
        QVERIFY(flow->hasHeightForWidth());
        QCOMPARE(flow->expandingDirections(), Qt::Orientations());
    }

    void rowEdge() {
        struct Case {
            int width;
            int wantHeight; // 20: one row, 46: the second item wrapped
        };
        // Items of 80 and 86 with gap 6: they end exactly at 172.
        const Case cases[] = {{172, 20}, {171, 46}, {400, 20}};
        QWidget host;
        auto* flow = new app::FlowLayout(&host, 6, 6);
        flow->addWidget(new Block({80, 20}, &host));
        flow->addWidget(new Block({86, 20}, &host));
        for (const Case& c : cases)
            QVERIFY2(flow->heightForWidth(c.width) == c.wantHeight,
                     qPrintable(QString::number(c.width)));
        // A first item wider than the row still sits on it alone.
        QWidget other;
        auto* wide = new app::FlowLayout(&other, 6, 4);
        auto* big = new Block({300, 30}, &other);
        auto* small = new Block({10, 10}, &other);
        wide->addWidget(big);
        wide->addWidget(small);
        QCOMPARE(wide->heightForWidth(100), 30 + 4 + 10);
        wide->setGeometry(QRect(5, 7, 100, 100));
        QCOMPARE(big->geometry(), QRect(5, 7, 300, 30));
        QCOMPARE(small->geometry(), QRect(5, 41, 10, 10));
    }

    // Items of one row share its middle: a label stands level with the taller buttons beside
    // it, on the first row and on a wrapped one.
    void itemsAreCentredInTheirRow() {
        QWidget host;
        auto* flow = new app::FlowLayout(&host, 6, 4);
        auto* button = new Block({80, 30}, &host);
        auto* label = new Block({40, 16}, &host);
        auto* next = new Block({80, 20}, &host);
        auto* tall = new Block({30, 40}, &host);
        for (Block* b : {button, label, next, tall})
            flow->addWidget(b);
        flow->setGeometry(QRect(0, 0, 140, 100));
        QCOMPARE(button->geometry(), QRect(0, 0, 80, 30));
        QCOMPARE(label->geometry(), QRect(86, 7, 40, 16));
        QCOMPARE(next->geometry(), QRect(0, 34 + 10, 80, 20));
        QCOMPARE(tall->geometry(), QRect(86, 34, 30, 40));
        QCOMPARE(flow->heightForWidth(140), 30 + 4 + 40);
    }

    void marginsCount() {
        QWidget host;
        auto* flow = new app::FlowLayout(&host, 6, 6);
        flow->setContentsMargins(3, 4, 5, 6);
        auto* block = new Block({80, 20}, &host);
        flow->addWidget(block);
        QCOMPARE(flow->heightForWidth(100), 4 + 20 + 6);
        QCOMPARE(flow->minimumSize(), QSize(88, 30));
        flow->setGeometry(QRect(0, 0, 100, 30));
        QCOMPARE(block->geometry(), QRect(3, 4, 80, 20));
    }

    void indicesOutOfRange() {
        QWidget host;
        auto* flow = new app::FlowLayout(&host, 6, 6);
        QCOMPARE(flow->minimumSize(), QSize(-1, -1));
        QCOMPARE(flow->heightForWidth(300), 0);
        auto* block = new Block({80, 20}, &host);
        flow->addWidget(block);
        QCOMPARE(flow->itemAt(-1), nullptr);
        QCOMPARE(flow->itemAt(1), nullptr);
        QCOMPARE(flow->takeAt(1), nullptr);
        QCOMPARE(flow->takeAt(-1), nullptr);
        QCOMPARE(flow->count(), 1);
        QLayoutItem* item = flow->takeAt(0);
        QCOMPARE(item->widget(), block);
        QCOMPARE(flow->count(), 0);
        delete item;
    }

    void sideSplitFollowsTheBreakpoint() {
        app::SideSplit split(nullptr, 700);
        auto* main = new QWidget(&split);
        auto* side = new QWidget(&split);
        main->setMinimumSize(100, 100);
        side->setFixedSize(200, 150);
        split.setPanes(main, side); // not shown yet: side by side
        QVERIFY(!split.isStacked());
        split.resize(800, 400);
        split.show();
        QVERIFY(QTest::qWaitForWindowExposed(&split));
        QVERIFY(!split.isStacked());
        QTRY_VERIFY(side->x() > main->x() + main->width());
        QCOMPARE(side->y(), 0);

        split.resize(650, 600);
        QTRY_VERIFY(split.isStacked());
        QTRY_VERIFY(side->y() >= main->y() + main->height());
        QCOMPARE(side->x(), 0);

        split.resize(800, 400);
        QTRY_VERIFY(!split.isStacked());
        QTRY_VERIFY(side->x() > main->x() + main->width());
        QCOMPARE(side->y(), 0);
    }

    // A widget in the main pane that wants more room than the pane needs (a task's figure at
    // its own size) stacks the panes where it would be narrower beside the side pane, margins
    // around it included; the split still asks its container only for the panes stacked.
    void sideSplitStacksForAWantedWidth() {
        app::SideSplit split(nullptr, 700);
        auto* main = new QWidget(&split);
        auto* column = new QVBoxLayout(main);
        column->setContentsMargins(10, 0, 10, 0);
        auto* figure = new QWidget(main);
        column->addWidget(figure);
        auto* side = new QWidget(&split);
        side->setFixedSize(200, 150);
        split.setPanes(main, side);
        split.resize(720, 400);
        split.show();
        QVERIFY(QTest::qWaitForWindowExposed(&split));
        QVERIFY(!split.isStacked());
        const int least = split.minimumSizeHint().width();
        // 500 and the margins beside 14 and 200 need 734.
        split.setMainWidthWanted(figure, 500);
        QVERIFY(split.isStacked());
        QCOMPARE(split.minimumSizeHint().width(), least);
        split.resize(740, 400);
        QTRY_VERIFY(!split.isStacked());
        split.resize(720, 400);
        QTRY_VERIFY(split.isStacked());
        split.setMainWidthWanted(figure, 0);
        QVERIFY(!split.isStacked());
    }

    void sideSplitWithoutPanesNeverStacks() {
        app::SideSplit split(nullptr, 700);
        split.setStacked(true);
        QVERIFY(!split.isStacked());
        split.resize(300, 300);
        split.show();
        QVERIFY(QTest::qWaitForWindowExposed(&split));
        QVERIFY(!split.isStacked());
        // Panes set on a narrow, shown split start stacked.
        split.setPanes(new QWidget(&split), new QWidget(&split));
        QVERIFY(split.isStacked());
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flow_layout.moc"
