/*
 * Fills a combo box through app::fillTopicChoice and checks the rows it gets, the row it selects
 * and the text the closed box shows. Each row carries its key as Qt::UserRole data, and the tests
 * compare these keys rather than positions. The expected rows are built from
 * fl::topicSetAvailable, fl::topicKeys and fl::topicLabel, so they follow whatever topics are
 * open. The shell starts once in memory and is reset before each test; the policy test changes the
 * global settings before it fills its box.
 */
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

#include "core/settings.h"
#include "learn/topic_choice.h"
#include "learn/topics.h"
#include "shell_fixture.h"

namespace {

// Keeps row order and repeats, so comparing two results also catches a moved or doubled entry.
QStringList keysOf(const QComboBox& box) {
    QStringList keys;
    for (int i = 0; i < box.count(); ++i)
        keys << box.itemData(i, Qt::UserRole).toString();
    return keys;
}

} // namespace

class TestTopicChoice : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.startInMemory(); }
    void init() { shell.reset(); }

    // Each set is followed by its own topics, indented: an indented item always belongs to the
    // set above it.
    void listsEachSetWithItsTopicsBelowIt() {
        QComboBox box;
        app::fillTopicChoice(&box, "alle");
        struct Set {
            const char* key;
            const char* text;
            const char* prefix;
        };
        // The order here is the order the sets must have in the box. The closing bar in each
        // prefix ends the set's part of the key.
        const Set sets[] = {{"el", "Formler – el-lære", "sub:El-lære|"},
                            {"tf", "Formler – trefaset", "sub:Trefaset|"},
                            {"ma", "Formler – matematik", "sub:Matematik|"},
                            {"dc", "Kredsløb – jævnstrøm", "circ:dc|"},
                            {"ac", "Kredsløb – vekselstrøm", "circ:ac|"}};
        // These two rows belong to no set and come first, which is why the walk over the sets
        // further down starts at row 2.
        QStringList want = {"alle", "svag"};
        QStringList texts = {"Alt blandet", "Mine svage emner"};
        for (const Set& set : sets) {
            // Sets whose kind has nothing open are not offered.
            if (!fl::topicSetAvailable(set.key))
                continue;
            want << QString::fromUtf8(set.key);
            texts << QString::fromUtf8(set.text);
            // rfind with position 0 can match only at the start, so this is a prefix test:
            // "circ:ac|Kompensering" lands under "ac". Topics keep the order of topicKeys() within
            // their set.
            for (const std::string& key : fl::topicKeys())
                if (key.rfind(set.prefix, 0) == 0) {
                    want << QString::fromStdString(key);
                    texts << QStringLiteral("   ") +
                                 QString::fromStdString(fl::topicLabel(key, true));
                }
        }
        // Equal keys also mean equal counts, so texts[i] stays in range below. A topic key that
        // fits no offered set is missing from both lists; the later count finds it, as the rows
        // must equal the unindented texts plus all topic keys.
        QCOMPARE(keysOf(box), want);
        for (int i = 0; i < box.count(); ++i)
            QCOMPARE(box.itemText(i), texts[i]);
        // Every open topic is offered once, and the two "Kompensering" are told apart.
        QCOMPARE(std::size_t(box.count()),
                 std::size_t(texts.filter(QRegularExpression("^\\S")).size()) +
                     fl::topicKeys().size());
        QVERIFY(texts.contains(QStringLiteral("   Kompensering (formler)")));
        QVERIFY(texts.contains(QStringLiteral("   Kompensering (kredsløb)")));
        QString set;
        // An unindented row opens a new set, and the indented rows after it are checked against
        // that set's prefix.
        for (int i = 2; i < box.count(); ++i) {
            const QString key = box.itemData(i).toString();
            if (!box.itemText(i).startsWith(QStringLiteral("   "))) {
                set = key;
                continue;
            }
            // The last branch builds the circuit prefixes from the set's key: "dc" gives
            // "circ:dc|".
            const QString prefix = set == QStringLiteral("el")   ? QStringLiteral("sub:El-lære|")
                                   : set == QStringLiteral("tf") ? QStringLiteral("sub:Trefaset|")
                                   : set == QStringLiteral("ma") ? QStringLiteral("sub:Matematik|")
                                                                 : "circ:" + set + "|";
            QVERIFY2(key.startsWith(prefix), qPrintable(key + " under " + set));
        }
        QCOMPARE(box.currentIndex(), 0);
    }

    void selectsTheCurrentKeyElseEverything() {
        QComboBox box;
        struct Case {
            const char* key;
            const char* want;
        };
        // Keys match whole and by case: "TF" and the bare prefix "sub:Trefaset|" are no entries.
        // The box is reused, so the empty key after "tf" also shows that the earlier choice does
        // not linger.
        const Case cases[] = {{"tf", "tf"},     {"", "alle"},          {"TF", "alle"},
                              {"svag", "svag"}, {"sub:Nej|x", "alle"}, {"sub:Trefaset|", "alle"}};
        for (const Case& c : cases) {
            app::fillTopicChoice(&box, c.key);
            QCOMPARE(box.currentData(Qt::UserRole).toString(), QString::fromUtf8(c.want));
        }
        const QString topic = QString::fromStdString(fl::topicKeys().front());
        app::fillTopicChoice(&box, app::toStd(topic));
        QCOMPARE(box.currentData(Qt::UserRole).toString(), topic);
    }

    void refillingNeverDoubles() {
        QComboBox box;
        app::fillTopicChoice(&box, "el");
        const QStringList first = keysOf(box);
        app::fillTopicChoice(&box, "el");
        QCOMPARE(keysOf(box), first);
        QCOMPARE(box.currentData(Qt::UserRole).toString(), QStringLiteral("el"));
        QCOMPARE(box.sizeAdjustPolicy(), QComboBox::AdjustToContents);
    }

    // The closed box names the chosen topic without the open list's indentation: whole at the
    // width the box asks for, elided in a box squeezed narrower.
    void closedBoxShowsTheNameAlone() {
        struct Case {
            const char* key;
            int width; // 0: the box's own
            const char* shown;
        };
        const Case cases[] = {
            {"circ:ac|Kompensering", 0, "Kompensering (kredsløb)"},
            {"sub:El-lære|Kompensering", 0, "Kompensering (formler)"},
            {"el", 0, "Formler – el-lære"},
            {"circ:ac|Kompensering", 150, "Kompensering…"},
        };
        for (const Case& c : cases) {
            app::TopicBox box(nullptr);
            app::fillTopicChoice(&box, c.key);
            // The size must be set before initStyleOption, which takes the box's rectangle into
            // the option.
            box.resize(c.width > 0 ? c.width : box.sizeHint().width(), box.sizeHint().height());
            QStyleOptionComboBox option;
            box.initStyleOption(&option);
            const QString want = QString::fromUtf8(c.shown);
            // How many letters fit depends on the font, so for an elided case only the part before
            // the ellipsis is fixed: "Kompensering (k…" would pass too.
            if (want.endsWith(QChar(0x2026)))
                QVERIFY2(option.currentText.startsWith(want.chopped(1)) &&
                             option.currentText.endsWith(QChar(0x2026)),
                         qPrintable(option.currentText));
            else
                QCOMPARE(option.currentText, want);
            // The edit field is the room left beside the frame and the arrow, so a text that fits
            // the whole box may still be too wide here.
            const QRect room = box.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, &box);
            QVERIFY2(box.fontMetrics().horizontalAdvance(option.currentText) <= room.width(),
                     qPrintable(option.currentText));
        }
    }

    void followsThePolicy() {
        // Must be set before the box is filled. With this feature locked, the set "tf" and its
        // topics disappear, the requested "tf" falls back to "alle", and "el" is still offered.
        fl::settings().lockedFeatures = {"ac_trefase"};
        QComboBox box;
        app::fillTopicChoice(&box, "tf");
        const QStringList keys = keysOf(box);
        QVERIFY(!keys.contains(QStringLiteral("tf")));
        for (const QString& key : keys)
            QVERIFY2(!key.startsWith(QStringLiteral("sub:Trefaset|")), qPrintable(key));
        QCOMPARE(box.currentData(Qt::UserRole).toString(), QStringLiteral("alle"));
        QVERIFY(keys.contains(QStringLiteral("el")));
        fl::settings().lockedFeatures = {};
    }
};

QTEST_MAIN(TestTopicChoice)
#include "tst_topic_choice.moc"
