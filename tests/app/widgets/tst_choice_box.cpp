#include <QStyleOptionComboBox>
#include <QtTest>

#include "theme/theme.h"
#include "widgets/choice_box.h"

class TestChoiceBox : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() {
        app::setTextScale(1.0);
        app::setThemeMode(0);
    }

    // A box given the width it asks for shows every entry whole, under the program's style sheet
    // (its padding and its arrow) at the text sizes the settings offer, in both themes.
    void anEntryFitsTheWidthItAsksFor() {
        for (const int theme : {1, 2})
            for (const double scale : {1.0, 1.15, 1.3}) {
                app::setTextScale(scale);
                app::setThemeMode(theme); // applies the size too
                app::ChoiceBox box;
                for (const char* entry : {"Kun facit", "Facit og hele løsningen", "Uden facit"})
                    box.addItem(QString::fromUtf8(entry));
                box.show(); // polished: the style sheet's font, padding and arrow in force
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                box.resize(box.sizeHint());
                for (int i = 0; i < box.count(); ++i) {
                    box.setCurrentIndex(i);
                    QStyleOptionComboBox option;
                    box.initStyleOption(&option);
                    QVERIFY2(option.currentText == box.currentText(),
                             qPrintable(QStringLiteral("%1 at %2 %: \"%3\" in %4 px")
                                            .arg(box.currentText())
                                            .arg(scale * 100)
                                            .arg(option.currentText)
                                            .arg(box.width())));
                }
            }
    }
};

QTEST_MAIN(TestChoiceBox)
#include "tst_choice_box.moc"
