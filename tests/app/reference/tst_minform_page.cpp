#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/store.h"
#include "pages/result_area.h"
#include "reference/minform_page.h"
#include "reference_fixture.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace {

app::MinformPage* minformOf(const app::MainWindow& window) {
    return qobject_cast<app::MinformPage*>(window.cachedPage(QStringLiteral("minform")));
}

std::string storedText(const char* key) {
    return shelltest::stored(key).dump();
}

std::string sheetOf(app::MinformPage* page) {
    return page->resultArea()->view()->html;
}

QPushButton* buttonNamed(QWidget* page, const QString& text) {
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Clicks where the style answers a click: on the indicator or the label, not beside them.
void clickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect rect = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestMinformPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() {
        shell.reset();
        fl::settings().lockedFeatures.clear();
    }
    void cleanup() { fl::settings().lockedFeatures.clear(); }

    void storedChoiceAndOptions_data() {
        QTest::addColumn<QString>("minform");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("wantMinform");
        QTest::addColumn<QString>("wantOptions");
        QTest::newRow("first visit")
            << ""
            << ""
            << R"(["Pac","XC","XL","ZRLC","ohm","power","tfID","tfP","tfUY"])"
            << R"({"forms":true,"legend":true})";
        QTest::newRow("empty choice stays empty") << "[]"
                                                  << ""
                                                  << "[]"
                                                  << R"({"forms":true,"legend":true})";
        QTest::newRow("forms off alone") << R"(["ohm"])"
                                         << R"({"forms":false})"
                                         << R"(["ohm"])"
                                         << R"({"forms":false,"legend":true})";
        QTest::newRow("wrong kinds") << R"({"a":1})"
                                     << R"({"forms":1,"legend":"no"})"
                                     << "[]"
                                     << R"({"forms":true,"legend":true})";
        QTest::newRow("non-string ids") << R"(["ohm",3])"
                                        << ""
                                        << R"(["","ohm"])"
                                        << R"({"forms":true,"legend":true})";
    }

    void storedChoiceAndOptions() {
        QFETCH(QString, minform);
        QFETCH(QString, options);
        QFETCH(QString, wantMinform);
        QFETCH(QString, wantOptions);
        fl::KeyValueStore& store = fl::KeyValueStore::instance();
        fl::JsonValue value;
        if (!minform.isEmpty() && fl::parseJson(minform.toStdString(), value))
            store.set("minform", value);
        if (!options.isEmpty() && fl::parseJson(options.toStdString(), value))
            store.set("minform_opt", value);
        app::MainWindow window;
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        QCOMPARE(QString::fromStdString(storedText("minform")), wantMinform);
        QCOMPARE(QString::fromStdString(storedText("minform_opt")), wantOptions);
        for (const auto& [id, box] : page->boxes())
            QCOMPARE(box->isChecked(), page->chosen.count(id) > 0);
        if (wantMinform == "[]" || wantMinform == R"(["","ohm"])")
            QVERIFY(page->chosen.size() <= 2);
        const std::string html = sheetOf(page);
        if (page->chosen.count("ohm") == 0)
            QCOMPARE(html, std::string("<p class=\"hint\">Vælg mindst én formel.</p>"));
        else
            QCOMPARE(html.find("mfforms") != std::string::npos, page->showForms);
    }

    // unchecked → all chosen (partly checked) → checked with the same choice → none chosen.
    void categoryBoxesCycle() {
        fl::KeyValueStore::instance().set("minform", fl::JsonValue::makeArray());
        app::MainWindow window;
        window.resize(1100, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        const app::MinformPage::Category* category = nullptr;
        for (const auto& c : page->categoryList())
            if (c.members.size() >= 3) {
                category = &c;
                break;
            }
        QVERIFY(category);
        QCheckBox* box = category->box;
        QSignalSpy draws(page->resultArea()->view(), &app::SheetView::contentChanged);

        clickBox(box);
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page->chosen, std::set<std::string>(category->ids.begin(), category->ids.end()));
        for (QCheckBox* member : category->members)
            QVERIFY(member->isChecked());
        QCOMPARE(draws.count(), 1); // one draw for the whole category
        clickBox(box);
        QCOMPARE(box->checkState(), Qt::Checked);
        QCOMPARE(page->chosen.size(), category->ids.size());
        clickBox(box);
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QVERIFY(page->chosen.empty());
        QCOMPARE(storedText("minform"), std::string("[]"));

        // Ticking the members one by one: partly, partly, then checked.
        clickBox(category->members[2]);
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        clickBox(category->members[0]);
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        for (std::size_t i = 1; i < category->members.size(); ++i)
            if (!category->members[i]->isChecked())
                clickBox(category->members[i]);
        QCOMPARE(box->checkState(), Qt::Checked);
        QVERIFY(sheetOf(page).find(" formler</div>") != std::string::npos);
    }

    void selectAllAndNoneUnderAPolicy() {
        fl::settings().lockedFeatures = {"ac_trefase"};
        app::MainWindow window;
        window.resize(1100, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("minform"));
        app::MinformPage* page = minformOf(window);
        // The chosen three-phase defaults are closed: kept, but neither shown nor counted.
        QVERIFY(page->chosen.count("tfP"));
        QVERIFY(page->boxes().count("tfP") == 0);
        QVERIFY(sheetOf(page).find("· 6 formler</div>") != std::string::npos);

        QSignalSpy draws(page->resultArea()->view(), &app::SheetView::contentChanged);
        QTest::mouseClick(buttonNamed(page, "Vælg alle"), Qt::LeftButton);
        QCOMPARE(draws.count(), 1);
        std::size_t open = 0;
        for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
            open += fl::formulaUnlocked(entry);
        for (const auto& [id, box] : page->boxes())
            QVERIFY(box->isChecked());
        QCOMPARE(page->boxes().size(), open);
        QCOMPARE(page->chosen.size(), open + 3); // the three closed defaults stay chosen
        QVERIFY(sheetOf(page).find("· " + std::to_string(open) + " formler</div>") !=
                std::string::npos);
        for (const auto& category : page->categoryList())
            QCOMPARE(category.box->checkState(), Qt::Checked);

        QTest::mouseClick(buttonNamed(page, "Fravælg alle"), Qt::LeftButton);
        QCOMPARE(draws.count(), 2);
        QCOMPARE(storedText("minform"), std::string("[]"));
        QCOMPARE(sheetOf(page), std::string("<p class=\"hint\">Vælg mindst én formel.</p>"));
        for (const auto& category : page->categoryList())
            QCOMPARE(category.box->checkState(), Qt::Unchecked);
    }

    void aClosedFormulaLeavesTheSheetNotTheStore() {
        app::MainWindow window;
        window.navigate(QStringLiteral("minform"));
        QVERIFY(sheetOf(minformOf(window)).find("· 9 formler</div>") != std::string::npos);
        fl::settings().lockedFeatures = {"ac_trefase"};
        window.applyPolicy();
        window.navigate(QStringLiteral("minform"));
        QTRY_VERIFY(minformOf(window) &&
                    sheetOf(minformOf(window)).find("· 6 formler</div>") != std::string::npos);
        QCOMPARE(storedText("minform"),
                 std::string(R"(["Pac","XC","XL","ZRLC","ohm","power","tfID","tfP","tfUY"])"));
    }
};

QTEST_MAIN(TestMinformPage)
#include "tst_minform_page.moc"
