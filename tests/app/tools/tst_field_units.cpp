// Every value field of the calculator pages computes with the number it shows it has read:
// typed with the unit the field names, and with a prefix before that unit, the page gives the
// same answer as for the plain number.

#include <cmath>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/text_util.h"
#include "page_driver.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "tools/small/energi_page.h"
#include "tools/small/enheder_page.h"
#include "tools/tool_page.h"
#include "widgets/value_field.h"

namespace {

// Units a prefix may stand before; the others (mm², %, h, kr, …) name their own scale.
bool takesPrefix(const QString& unit) {
    static const QStringList units = {"V", "A", "Ω", "W", "VA", "VAr", "var", "Hz", "F", "H"};
    return units.contains(unit);
}

// The ways a student writes the field's value v: with the unit, with "k" before it.
QStringList writings(const QString& plain, double v, const QString& unit) {
    QStringList out = {plain + " " + unit};
    if (takesPrefix(unit))
        out << QString::fromStdString(fl::fmtPrecise(v / 1000)) + " k" + unit;
    return out;
}

// Writes over the field's whole text in one edit, as a paste does (key clicks cannot carry
// "Ω" or "²"): the field's own text-changed handling runs as for typing.
void retype(app::ValueField* f, const QString& text) {
    f->edit->selectAll();
    f->edit->insert(text);
}

std::string sheetOf(app::EnhederPage* page) {
    return page->resultSheet()->html();
}

app::ValueField* enhField(app::EnhederPage* page, const char* symbol) {
    for (app::ValueField* f : page->converter()->findChildren<app::ValueField*>())
        if (f->symbol == QLatin1String(symbol) && f->isVisibleTo(page->converter()))
            return f;
    return nullptr;
}

} // namespace

class TestFieldUnits : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    // Each form calculator with its starting values: every field that holds a number is typed
    // again with its unit and with a prefix, and the calculation is the same.
    void formPagesComputeWithTheUnitTyped() {
        struct Input {
            const char* key;
            const char* text;
        };
        struct PageCase {
            const char* id;
            std::vector<Input> inputs; // on top of the page's own starting values
        };
        const PageCase pages[] = {
            {"trafo", {{"U_P", "230"}, {"U_S", "12"}, {"S", "60"}, {"R_B", "4"}}},
            {"trefase", {{"R", "50"}}},
            {"komp", {{"P", "5000"}, {"cosphi1", "0,7"}, {"U", "230"}}},
            {"kabel", {{"U", "230"}, {"I", "16"}, {"Lk", "30"}}},
            {"sf1", {{"I_B", "10"}, {"l", "25"}}},
            {"sf3", {{"I_B", "16"}, {"l", "40"}}},
            {"ikmax", {{"l", "20"}}},
            {"ikmin", {{"I_Nks", "35"}, {"l_stik", "20"}, {"l_grp", "15"}, {"I_Ngrp", "10"}}},
            {"motor", {}},
            {"ac", {{"U", "230"}, {"R", "100"}, {"L", "0,5"}, {"C", "0,00001"}}},
            {"res", {{"R", "100 220"}, {"U", "12"}}},
            {"tri", {{"a", "3"}, {"A", "30"}}},
        };
        app::MainWindow window;
        for (const PageCase& pc : pages) {
            const char* id = pc.id;
            app::ToolPage* page = pagedriver::open(window, id);
            QVERIFY2(page, id);
            page->fillExample();
            for (const Input& in : pc.inputs) {
                app::ValueField* f = pagedriver::field(page, in.key);
                QVERIFY2(f, (std::string(id) + " " + in.key).c_str());
                f->setText(QString::fromUtf8(in.text));
            }
            const fl::ToolOut base = page->calculate();
            QVERIFY2(base.ok, (std::string(id) + ": " + base.message).c_str());
            int checked = 0;
            for (app::ValueField* f : page->findChildren<app::ValueField*>()) {
                const QString plain = f->text().trimmed();
                const QString unit = f->unitLabel->text();
                if (!f->isVisibleTo(page) || unit.isEmpty() ||
                    !fl::isPlainNumber(app::toStd(plain)))
                    continue;
                const double v = fl::parseNumber(app::toStd(plain));
                for (const QString& typed : writings(plain, v, unit)) {
                    const std::string where = std::string(id) + " " + app::toStd(f->symbol) +
                                              " \"" + app::toStd(typed) + "\"";
                    retype(f, typed);
                    // The field shows the number it read, and the page computes with it.
                    QVERIFY2(f->value() == v || std::abs(f->value() / v - 1) < 1e-12,
                             where.c_str());
                    QVERIFY2(f->interpLabel->text().startsWith(QStringLiteral("= ")),
                             where.c_str());
                    const fl::ToolOut out = page->calculate();
                    QVERIFY2(out.ok, (where + ": " + out.message).c_str());
                    QVERIFY2(out.values.size() == base.values.size(), where.c_str());
                    for (std::size_t i = 0; i < out.values.size(); ++i)
                        QVERIFY2(out.values[i].name == base.values[i].name &&
                                     std::abs(out.values[i].value - base.values[i].value) <=
                                         1e-9 * std::abs(base.values[i].value),
                                 (where + ": " + out.values[i].name).c_str());
                }
                f->setText(plain);
                ++checked;
            }
            // A page whose fields were all skipped would prove nothing.
            QVERIFY2(checked > 0, id);
        }
    }

    // The energy page: the price as the field suggests it, the comparison's powers with their
    // unit and prefix, an appliance's power with its unit; and a comparison that cannot be
    // computed says why.
    void energyFieldsComputeWithTheUnitTyped() {
        struct Case {
            const char* key; // "" for the first appliance's power cell
            const char* typed;
            const char* want; // in the result; the sheet of the plain numbers otherwise
        };
        const Case cases[] = {
            {"k_el", "2,50 kr/kWh", nullptr},
            {"k_el", "2,5kr/kWh", nullptr},
            {"P1w", "60 W", nullptr},
            {"P1w", "0,06 kW", nullptr},
            {"P2w", "8 W", nullptr},
            {"P2w", "8000 mW", nullptr},
            {"tt", "1500 h", nullptr},
            {"Inv", "40 kr", nullptr},
            {"", "100 W", nullptr},
            {"", "0,1 kW", nullptr},
            {"P1w", "60 x", "Besparelsen er ikke regnet: Effekten før „60 x“ kan ikke læses."},
            {"tt", "", "Besparelsen er ikke regnet: Brugstiden mangler."},
            {"Inv", "40 æbler", "Tilbagebetalingstiden er ikke regnet: investeringen „40 æbler“"},
            {"P2w", "70", "Tilbagebetalingstiden er ikke regnet: det nye sparer ikke noget"},
        };
        app::MainWindow window;
        auto* page = qobject_cast<app::EnergiPage*>((window.navigate(QStringLiteral("energi")),
                                                     window.cachedPage(QStringLiteral("energi"))));
        QVERIFY(page);
        const auto field = [page](const char* key) {
            for (app::ValueField* f : page->findChildren<app::ValueField*>())
                if (f->symbol == QLatin1String(key))
                    return f;
            return static_cast<app::ValueField*>(nullptr);
        };
        const auto powerCell = [page] {
            return qobject_cast<QLineEdit*>(page->applianceTable()->cellWidget(0, 1));
        };
        page->run();
        const std::string base = page->resultArea()->view()->html();
        // 100 W for 24 h a day, 365 days at 2,50 kr/kWh; (60 − 8) W for 1500 h: 78 kWh, 195 kr.
        QVERIFY2(fl::contains(base, "876 kWh") && fl::contains(base, "2190 kr"), base.c_str());
        QVERIFY2(fl::contains(base, "195 kr") && fl::contains(base, "78 kWh"), base.c_str());
        QVERIFY(fl::contains(base, "Tilbagebetalingstid"));
        for (const Case& c : cases) {
            const std::string where = std::string(c.key) + " \"" + c.typed + "\"";
            app::ValueField* f = *c.key ? field(c.key) : nullptr;
            const QString before = f ? f->text() : powerCell()->text();
            if (f) {
                retype(f, QString::fromUtf8(c.typed));
                QVERIFY2(c.want || f->interpLabel->text().startsWith(QStringLiteral("= ")),
                         where.c_str());
            } else {
                powerCell()->setText(QString::fromUtf8(c.typed));
            }
            page->run();
            const std::string html = page->resultArea()->view()->html();
            if (c.want) {
                QVERIFY2(fl::contains(html, c.want), (where + ": " + html).c_str());
                // A field that left the comparison out shows the error look.
                const bool unreadable = !fl::contains(c.want, "sparer ikke");
                QVERIFY2((f->edit->property("class").toString() == QStringLiteral("err")) ==
                             unreadable,
                         where.c_str());
            } else {
                QVERIFY2(html == base, (where + ": " + html).c_str());
            }
            if (f)
                retype(f, before);
            else
                powerCell()->setText(before);
        }
    }

    // The unit converter: a diameter and a cross-section typed with their units, and a unit
    // with two prefixes refused with how to write it.
    void converterFieldsComputeWithTheUnitTyped() {
        app::MainWindow window;
        window.navigate(QStringLiteral("enheder"));
        auto* page = qobject_cast<app::EnhederPage*>(window.cachedPage(QStringLiteral("enheder")));
        QVERIFY(page);
        page->selectCategory("Tværsnit og diameter");
        // q = π/4 · 1,78² = 2,4885 mm²; d = √(4 · 1,5 / π) = 1,382 mm.
        QCOMPARE(std::round(M_PI / 4 * 1.78 * 1.78 * 1e4) / 1e4, 2.4885);
        QCOMPARE(std::round(std::sqrt(4 * 1.5 / M_PI) * 1e3) / 1e3, 1.382);
        struct Case {
            const char* symbol;
            const char* typed;
            const char* want;
        };
        const Case cases[] = {
            {"ed", "1,78", "<b>2,4885 mm²</b>"},   {"ed", "1,78 mm", "<b>2,4885 mm²</b>"},
            {"ed", "1,78mm", "<b>2,4885 mm²</b>"}, {"eq", "1,5", "<b>1,382 mm</b>"},
            {"eq", "1,5 mm²", "<b>1,382 mm</b>"},  {"eq", "1,5mm²", "<b>1,382 mm</b>"},
        };
        for (const Case& c : cases) {
            for (const char* symbol : {"ed", "eq"})
                retype(enhField(page, symbol), QString());
            app::ValueField* f = enhField(page, c.symbol);
            retype(f, QString::fromUtf8(c.typed));
            QVERIFY2(fl::contains(sheetOf(page), c.want),
                     (std::string(c.typed) + ": " + sheetOf(page)).c_str());
        }

        page->selectCategory("Præfikser");
        retype(enhField(page, "ev"), QStringLiteral("0,35"));
        page->unitLine()->setText(QStringLiteral("kmA"));
        const std::string refused = sheetOf(page);
        QVERIFY2(fl::contains(refused, "Enheden „kmA“ har to præfikser, k og m.") &&
                     fl::contains(refused, "fx mA eller A") &&
                     fl::contains(refused, "0,35 kmA ville være 0,35 A."),
                 refused.c_str());
        QVERIFY(!fl::contains(refused, "mkmA"));
        // One prefix is read as before.
        page->unitLine()->setText(QStringLiteral("mA"));
        QVERIFY2(fl::contains(sheetOf(page), "<b>350 µA</b>") &&
                     fl::contains(sheetOf(page), "0,35 mA = 350·10⁻⁶ A."),
                 sheetOf(page).c_str());
        page->unitLine()->setText(QStringLiteral("mm²"));
        QVERIFY(!fl::contains(sheetOf(page), "to præfikser"));
    }
};

QTEST_MAIN(TestFieldUnits)
#include "tst_field_units.moc"
