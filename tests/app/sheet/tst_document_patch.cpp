#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QtTest>

#include "sheet/document_patch.h"

namespace {

// Everything of a laid-out document that printing reads: each block's text, its formats and
// those of its pieces, the frame it stands in, and where it was laid out.
QStringList laidOutDocument(QTextDocument& document) {
    const auto properties = [](const QTextFormat& format) {
        QString text;
        const QMap<int, QVariant> all = format.properties();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key() != QTextFormat::ObjectIndex) // Qt's own count of objects made
                text += QStringLiteral("%1=%2;").arg(it.key()).arg(it.value().toString());
        return text;
    };
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = QStringLiteral("%1 [%2] %3")
                           .arg(block.position())
                           .arg(block.text(), properties(block.blockFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line += QStringLiteral(" {%1 %2}")
                        .arg(it.fragment().text(), properties(it.fragment().charFormat()));
        if (const QTextFrame* frame = document.frameAt(block.position()))
            line += QStringLiteral(" in %1").arg(properties(frame->frameFormat()));
        const QRectF box = layout->blockBoundingRect(block);
        line += QStringLiteral(" at %1,%2 %3×%4")
                    .arg(box.x())
                    .arg(box.y())
                    .arg(box.width())
                    .arg(box.height());
        out << line;
    }
    out << QStringLiteral("size %1×%2")
               .arg(layout->documentSize().width())
               .arg(layout->documentSize().height());
    return out;
}

void laidOutFrom(QTextDocument& document, const QString& html) {
    document.setTextWidth(420);
    document.setHtml(html);
    document.documentLayout()->documentSize();
}

// Lays `before` out in the document and lets `patch` put `after` into it: the document must then
// lay out as a whole parse of what it should hold, and be untouched where the patch declined.
template <typename Patch>
void checkPatchedAsParsedWhole(QTextDocument& document, const QString& before, const QString& after,
                               bool patched, Patch patch) {
    laidOutFrom(document, before);
    const QStringList untouched = laidOutDocument(document);
    QCOMPARE(patch(), patched);
    QTextDocument whole;
    laidOutFrom(whole, patched ? after : before);
    QCOMPARE(laidOutDocument(document), laidOutDocument(whole));
    if (!patched)
        QCOMPARE(laidOutDocument(document), untouched);
}

QString table(const QString& cells, const QString& style = QString()) {
    return QStringLiteral(
               "<table border=\"1\" cellpadding=\"4\" width=\"100%\"%1><tr>%2</tr></table>")
        .arg(style.isEmpty() ? QString() : QStringLiteral(" style='%1'").arg(style), cells);
}

// A sheet as print writes it: tables among paragraphs, some in a box with its own margins and
// colour, and a last table the patch leaves alone.
QString sheet(const QString& first, const QString& second, const QString& inBox,
              const QString& alsoInBox, const QString& intro = QStringLiteral("Indledning"),
              const QString& last = QStringLiteral("<td>Slut</td>")) {
    return QStringLiteral("<p style='margin-bottom: 8px'>%1</p>").arg(intro) +
           table(first, QStringLiteral("margin-top: 6px; margin-bottom: 6px")) +
           QStringLiteral("<h3 style='font-size: 13pt'>Trin 2</h3><p>U = R · I</p>") +
           table(second) +
           QStringLiteral("<div style='margin-left: 24px; color: #2457d6; font-size: 9pt'>"
                          "<p>I en boks</p>") +
           table(inBox) + QStringLiteral("<p>mellem to tabeller</p>") + table(alsoInBox) +
           QStringLiteral("</div><p>Efter boksen</p>") + table(last);
}

const QString kFirst = QStringLiteral("<td>R<sub>1</sub></td><td>10 Ω</td><td>spole med tab</td>");
const QString kFirstStacked = QStringLiteral(
    "<td colspan=\"2\">R<sub>1</sub></td></tr><tr><td>10 Ω</td><td>spole med tab</td>");
const QString kSecond = QStringLiteral("<td><b>P</b></td><td>2,5 kW</td>");
const QString kSecondLonger =
    QStringLiteral("<td><b>P</b></td><td>2,5 kW</td></tr><tr><td><b>Q</b></td><td>1,2 kVAr</td>");
const QString kInBox = QStringLiteral("<td>I<sup>2</sup></td><td>4 A</td>");
const QString kInBoxStacked = QStringLiteral("<td>I<sup>2</sup></td></tr><tr><td>4 A</td>");

// A drawing cut in two over the sheet, and a small figure in its first table.
QString drawnSheet(const QString& drawing, const QString& inTable = QStringLiteral("40"),
                   const QString& intro = QStringLiteral("Indledning")) {
    return QStringLiteral("<p>%1</p><p style='margin-top: 4px'>%2</p>").arg(intro, drawing) +
           table(QStringLiteral("<td><img src=\"f:1\" width=\"%1\" height=\"30\"></td>"
                                "<td>10 Ω</td>")
                     .arg(inTable)) +
           QStringLiteral("<p>Efter</p>") + table(kSecond);
}

QString cutInTwo(int width, int first, int height) {
    return QStringLiteral("<img src=\"t:0@%1:0:0:%2:%3\" width=\"%2\" height=\"%3\"><br><img "
                          "src=\"t:0@%1:%4:0:%5:%3\" width=\"%5\" height=\"%3\">")
        .arg(width)
        .arg(first)
        .arg(height)
        .arg(first - 6)
        .arg(width - first + 6);
}
} // namespace

class TestDocumentPatch : public QObject {
    Q_OBJECT

private slots:
    // Laying out only the changed tables gives the very document a whole parse gives, formats,
    // frames and every block's place included; a change it cannot place alone leaves the
    // document as it was, for the caller to parse it whole.
    void patchedAsParsedWhole_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("patched");
        const QString start = sheet(kFirst, kSecond, kInBox, kInBox);
        QTest::newRow("one table")
            << start << sheet(kFirstStacked, kSecond, kInBox, kInBox) << true;
        QTest::newRow("two tables and the text between")
            << start << sheet(kFirstStacked, kSecondLonger, kInBox, kInBox) << true;
        QTest::newRow("tables in a box")
            << start << sheet(kFirst, kSecond, kInBoxStacked, kInBoxStacked) << true;
        QTest::newRow("the same") << start << start << true;
        QTest::newRow("text outside tables")
            << start << sheet(kFirst, kSecond, kInBox, kInBox, QStringLiteral("Indledning, lang"))
            << false;
        QTest::newRow("tables in and out of the box")
            << start << sheet(kFirstStacked, kSecond, kInBoxStacked, kInBox) << false;
        QTest::newRow("the last table")
            << start
            << sheet(kFirst, kSecond, kInBox, kInBox, QStringLiteral("Indledning"),
                     QStringLiteral("<td>Slut</td><td>her</td>"))
            << false;
        QTest::newRow("a table more")
            << start
            << sheet(kFirst + QStringLiteral("<td>") + table(kSecond) + "</td>", kSecond, kInBox,
                     kInBox)
            << true;
        QTest::newRow("a table more beside")
            << start << QString(start).replace(QStringLiteral("<h3"), table(kSecond) + "<h3")
            << false;
    }
    void patchedAsParsedWhole() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, patched);
        QTextDocument document;
        QString text;
        std::pair<int, int> replaced{-1, -1};
        checkPatchedAsParsedWhole(document, before, after, patched, [&] {
            text = document.toRawText();
            return app::patchTables(&document, before, after, &replaced);
        });
        if (QTest::currentTestFailed() || !patched)
            return;
        // What lies outside the range reported is what stood there before, moved by its growth.
        const QString now = document.toRawText();
        QVERIFY(0 <= replaced.first && replaced.first <= replaced.second &&
                replaced.second <= now.size());
        QCOMPARE(now.left(replaced.first), text.left(replaced.first));
        QCOMPARE(now.mid(replaced.second), text.right(now.size() - replaced.second));
    }
    // Images outside tables given another source and size in place give the document a whole
    // parse gives; any other change, or an image in a table, leaves it for a whole parse.
    void imagesPatchedAsParsedWhole_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("patched");
        const QString start = drawnSheet(cutInTwo(300, 180, 120));
        QTest::newRow("cut elsewhere") << start << drawnSheet(cutInTwo(280, 170, 112)) << true;
        QTest::newRow("in a table") << start << drawnSheet(cutInTwo(300, 180, 120), "50") << false;
        QTest::newRow("and the text")
            << start << drawnSheet(cutInTwo(280, 170, 112), "40", QStringLiteral("Ny")) << false;
        QTest::newRow("a share of the page")
            << start
            << QString(start).replace(QStringLiteral("width=\"180\""),
                                      QStringLiteral("width=\"50%\""))
            << false;
        QTest::newRow("cut in three")
            << start
            << drawnSheet(cutInTwo(300, 180, 120) +
                          QStringLiteral("<br><img src=\"t:0@300:0:0:9:9\" width=\"9\" "
                                         "height=\"9\">"))
            << false;
        QTest::newRow("one of two of a source")
            << drawnSheet(cutInTwo(300, 180, 120) + QStringLiteral("<img src=\"f:1\">"))
            << drawnSheet(cutInTwo(300, 180, 120) + QStringLiteral("<img src=\"f:2\">")) << false;
    }
    void imagesPatchedAsParsedWhole() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, patched);
        QTextDocument document;
        checkPatchedAsParsedWhole(document, before, after, patched,
                                  [&] { return app::patchImages(&document, before, after); });
    }
};

QTEST_MAIN(TestDocumentPatch)
#include "tst_document_patch.moc"
