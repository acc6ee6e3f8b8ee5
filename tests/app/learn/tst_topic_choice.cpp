#include <QComboBox>
#include <QtTest>

#include "core/settings.h"
#include "learn/topic_choice.h"
#include "learn/topics.h"
#include "shell_fixture.h"

namespace {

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

    void listsFixedItemsSetsThenTopicsByGroup() {
        QComboBox box;
        app::fillTopicChoice(&box, "alle");
        QStringList want = {"alle", "svag", "el", "tf", "ma", "dc", "ac"};
        QStringList texts = {"Alt blandet",           "Mine svage emner",    "Formler – el-lære",
                             "Formler – trefaset",    "Formler – matematik", "Kredsløb – jævnstrøm",
                             "Kredsløb – vekselstrøm"};
        // Sets whose kind has nothing open yet are not offered.
        for (int i = int(want.size()) - 1; i >= 2; --i)
            if (!fl::topicSetAvailable(app::toStd(want[i]))) {
                want.removeAt(i);
                texts.removeAt(i);
            }
        const std::size_t sets = std::size_t(want.size());
        for (const char* prefix :
             {"sub:El-lære|", "sub:Trefaset|", "sub:Matematik|", "circ:dc|", "circ:ac|"})
            for (const std::string& key : fl::topicKeys())
                if (key.rfind(prefix, 0) == 0) {
                    want << QString::fromStdString(key);
                    texts << QStringLiteral("   ") +
                                 QString::fromStdString(fl::topicLabel(key, true));
                }
        QCOMPARE(keysOf(box), want);
        QVERIFY(std::size_t(box.count()) > sets + 10);
        for (int i = 0; i < box.count(); ++i)
            QCOMPARE(box.itemText(i), texts[i]);
        // Every open topic is offered once.
        QCOMPARE(std::size_t(box.count()), sets + fl::topicKeys().size());
        QCOMPARE(box.currentIndex(), 0);
    }

    void selectsTheCurrentKeyElseEverything() {
        QComboBox box;
        struct Case {
            const char* key;
            const char* want;
        };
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
        QCOMPARE(box.minimumContentsLength(), 16);
        QCOMPARE(box.sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    void followsThePolicy() {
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
