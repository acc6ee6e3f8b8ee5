// The picture above a calculator's form, and the interactive diagram, are looked at as a whole:
// on a laptop screen at 125 % and 150 % scaling, at normal and the largest text, each is drawn
// whole inside its view, never cut at the edge of a frame that scrolls sideways.

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "settle.h"
#include "theme/theme.h"
#include "tools/page_driver.h"
#include "tools/small/acdemo_page.h"

using namespace pagedriver;

class TestFormFigures : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() { shell.reset(); }

    void pictureIsWholeInItsView_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("textScale");
        // A 1366 × 768 screen at 125 % and 150 %, less the window's frame.
        QTest::newRow("125 %, text 130 %") << QSize(1093, 600) << 1.3;
        QTest::newRow("150 %, text 100 %") << QSize(910, 500) << 1.0;
        QTest::newRow("150 %, text 130 %") << QSize(910, 500) << 1.3;
    }

    void pictureIsWholeInItsView() {
        QFETCH(QSize, size);
        QFETCH(double, textScale);
        app::setTextScale(textScale);
        app::MainWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* id : {"motor", "trafo", "trefase", "acdemo"}) {
            window.navigate(QString::fromLatin1(id));
            apptest::settle();
            QWidget* page = window.cachedPage(QString::fromLatin1(id));
            auto* demo = qobject_cast<app::AcDemoPage*>(page);
            app::SheetView* view =
                demo ? demo->phasors() : figure(qobject_cast<app::ToolPage*>(page));
            QVERIFY2(view && !view->images().figures.empty(), id);
            for (const QScrollArea* frame :
                 view->findChildren<QScrollArea*>(QStringLiteral("figureFrame")))
                QVERIFY2(frame->isHidden(), id);
            QVERIFY2(!view->horizontalScrollBar()->isVisible(), id);
            QVERIFY2(view->document()->size().width() <= view->viewport()->width() + 0.5, id);
            // Still drawn at the text's size where the room allows it.
            QVERIFY2(view->document()->size().width() > view->viewport()->width() * 0.8, id);
            // Nor does a picture of the page's other sheets reach into the margin right of it.
            for (app::SheetView* other : page->findChildren<app::SheetView*>())
                if (other->isVisible() && !other->html().empty())
                    QVERIFY2(other->document()->size().width() <= other->viewport()->width() + 0.5,
                             qPrintable(QStringLiteral("%1: %2 in %3")
                                            .arg(QLatin1String(id))
                                            .arg(other->document()->size().width())
                                            .arg(other->viewport()->width())));
        }
    }
};

QTEST_MAIN(TestFormFigures)
#include "tst_form_figures.moc"
