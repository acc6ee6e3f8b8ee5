// The page monkey's work (see page_monkey.h), compiled once for every monkey test class.

#include "page_monkey.h"

#include <algorithm>
#include <random>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "core/json.h"
#include "core/store.h"
#include "reference/data_page.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "wheel_events.h"

namespace pagemonkey {

namespace {

const QStringList& hostileTexts() {
    static const QStringList texts = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("-1"),
        QStringLiteral("0"),
        QStringLiteral("1e308"),
        QStringLiteral("1e-320"),
        QStringLiteral("nan"),
        QStringLiteral("inf"),
        QStringLiteral("9999999999999999999999"),
        QStringLiteral("1,2,3"),
        QStringLiteral("½"),
        QStringLiteral("<b>&\""),
        QString(10000, QLatin1Char('7')),
        QStringLiteral("=R1"),
        QStringLiteral("?"),
    };
    return texts;
}

// Warnings that mention an exception: a slot let one through to Qt's event loop.
QStringList exceptionWarnings;
QtMessageHandler previousHandler = nullptr;

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg &&
        text.contains(QStringLiteral("exception"), Qt::CaseInsensitive))
        exceptionWarnings << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

// Answers whatever modal dialog is open with the answer that changes nothing.
void answerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        for (QAbstractButton* button : box->buttons()) {
            const QString text = button->text().remove(QLatin1Char('&'));
            if (text == QLatin1String("Nej") || text == QLatin1String("Annuller") ||
                text == QLatin1String("Cancel") || text == QLatin1String("No")) {
                button->click();
                return;
            }
        }
        if (QAbstractButton* escape = box->escapeButton()) {
            escape->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
        return;
    }
    QTest::keyClick(modal, Qt::Key_Escape);
}

// Answers each modal dialog as soon as its own event loop runs: shown, it gets the answer
// queued behind its show, with no clock to wait for.
class ModalAnswerer : public QObject {
public:
    ModalAnswerer() { qApp->installEventFilter(this); }
    ~ModalAnswerer() override { qApp->removeEventFilter(this); }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal())
                QMetaObject::invokeMethod(this, &answerModal, Qt::QueuedConnection);
        }
        return false;
    }
};

using wheeltest::WheelCount;

// What a drop-down, spin box or slider shows; empty for any other widget.
QString wheelValue(const QWidget* w) {
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return QString::number(box->currentIndex()) + box->currentText();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(w);
        slider && !qobject_cast<const QScrollBar*>(w))
        return QString::number(slider->value());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return QStringLiteral("spin ") + spin->text();
    return {};
}

// Faults of the wheel found on the pages, as "page: control: what".
QStringList wheelFaults;

class Monkey {
public:
    Monkey(app::MainWindow& w, std::mt19937& r) : window(w), random(r) {}

    // Navigates to id and works every input and button of the page shown; returns the number
    // of actions done. Further rounds work the inputs that the one before brought up (an
    // exam's next question) and click every button again, now that the page holds hostile
    // values.
    int run(const QString& id) {
        window.navigate(id);
        // Widgets put into a shown layout appear only once the events have run.
        QCoreApplication::processEvents();
        pageId = window.currentPageId();
        actions = 0;
        seen.clear();
        boxesWorked = 0;
        for (int round = 0; round < 5; ++round) {
            const qsizetype before = seen.size();
            workPage();
            if (round > 0 && seen.size() == before)
                break;
        }
        return actions;
    }

private:
    app::MainWindow& window;
    std::mt19937& random;
    QString pageId;
    int actions = 0;
    QSet<const QObject*> seen;    // inputs worked already
    QSet<const QObject*> wheeled; // drop-downs, spin boxes and sliders the wheel was tried on
    // Check boxes worked on the page: a page of a hundred alike ones gets a seeded few.
    int boxesWorked = 0;

    QWidget* page() const { return window.cachedPage(pageId); }

    // A button may have led elsewhere: back to the page under test.
    void stayOnPage() {
        QCoreApplication::processEvents();
        if (window.currentPageId() != pageId) {
            window.navigate(pageId);
            QCoreApplication::processEvents();
        }
    }

    static bool usable(QWidget* widget) {
        return widget && widget->isVisible() && widget->isEnabled();
    }

    template <typename T> QList<QPointer<T>> widgets() const {
        QList<QPointer<T>> found;
        if (QWidget* shown = page())
            for (T* widget : shown->findChildren<T*>())
                found << widget;
        return found;
    }

    // The inputs of a kind not worked yet, at most limit of them (a seeded choice).
    template <typename T> QList<QPointer<T>> freshInputs(int limit = 1000) {
        QList<QPointer<T>> found;
        for (const QPointer<T>& widget : widgets<T>())
            if (usable(widget) && !seen.contains(widget.data()))
                found << widget;
        std::shuffle(found.begin(), found.end(), random);
        if (found.size() > limit)
            found.resize(limit);
        for (const QPointer<T>& widget : found)
            seen.insert(widget.data());
        return found;
    }

    const QString& someText() {
        const QStringList& texts = hostileTexts();
        return texts[std::uniform_int_distribution<int>(0, int(texts.size()) - 1)(random)];
    }

    void enter(QLineEdit* edit, const QString& text) {
        if (!usable(edit))
            return;
        edit->setFocus();
        edit->selectAll();
        // Pasted, then the last key typed: typing every key would recompute the page as
        // often, which only slows the run.
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            edit->insert(text.chopped(1));
            if (usable(edit))
                QTest::keyClicks(edit, text.right(1));
        }
        if (usable(edit))
            QTest::keyClick(edit, Qt::Key_Return);
        ++actions;
        stayOnPage();
    }

    void workLineEdits() {
        for (const QPointer<QLineEdit>& edit : freshInputs<QLineEdit>()) {
            // A spin box's and an editable combo box's own field are worked through them.
            if (!edit || qobject_cast<QAbstractSpinBox*>(edit->parent()) ||
                qobject_cast<QComboBox*>(edit->parent()))
                continue;
            for (const QString& text : hostileTexts())
                enter(edit, text);
        }
    }

    void workComboBoxes() {
        for (const QPointer<QComboBox>& box : freshInputs<QComboBox>()) {
            if (!usable(box))
                continue;
            const int count = box->count();
            for (int index = -1; index <= count && usable(box); ++index) {
                box->setCurrentIndex(std::clamp(index, 0, std::max(0, count - 1)));
                ++actions;
                stayOnPage();
            }
            if (usable(box) && box->isEditable())
                for (int i = 0; i < 4; ++i)
                    enter(box->lineEdit(), someText());
            if (usable(box))
                QTest::keyClick(box, Qt::Key_Down);
        }
    }

    void workSpinBoxes() {
        for (const QPointer<QAbstractSpinBox>& spin : freshInputs<QAbstractSpinBox>()) {
            for (int i = 0; i < 4 && usable(spin); ++i) {
                if (auto* whole = qobject_cast<QSpinBox*>(spin.data())) {
                    const int values[] = {whole->minimum(), whole->maximum(), -1, 0};
                    whole->setValue(values[i]);
                } else {
                    spin->selectAll();
                    QTest::keyClicks(spin, someText());
                }
                QTest::keyClick(spin, Qt::Key_Return);
                ++actions;
                stayOnPage();
            }
        }
    }

    void workSliders() {
        for (const QPointer<QSlider>& slider : freshInputs<QSlider>()) {
            for (int i = 0; i < 4 && usable(slider); ++i) {
                const int values[] = {slider->minimum(), slider->maximum(),
                                      (slider->minimum() + slider->maximum()) / 2,
                                      slider->minimum()};
                slider->setValue(values[i]);
                ++actions;
                stayOnPage();
            }
        }
    }

    void workCheckBoxes() {
        for (const QPointer<QCheckBox>& box : freshInputs<QCheckBox>(8 - boxesWorked)) {
            ++boxesWorked;
            for (int i = 0; i < 3 && usable(box); ++i) {
                box->click();
                ++actions;
                stayOnPage();
            }
        }
    }

    void workTextAreas() {
        for (const QPointer<QPlainTextEdit>& area : freshInputs<QPlainTextEdit>()) {
            for (int i = 0; i < 4 && usable(area); ++i) {
                area->setFocus();
                area->selectAll();
                const QString text = someText();
                if (text.size() > 40)
                    area->insertPlainText(text);
                else
                    QTest::keyClicks(area, text);
                ++actions;
                stayOnPage();
            }
        }
    }

    void clickButtons() {
        QList<QPointer<QPushButton>> buttons = widgets<QPushButton>();
        // Only the buttons a student can reach are dealt: a hidden one added anywhere on a page
        // must not send the seeded run down another path.
        buttons.removeIf([](const QPointer<QPushButton>& button) { return !usable(button); });
        std::shuffle(buttons.begin(), buttons.end(), random);
        for (const QPointer<QPushButton>& button : buttons) {
            if (!usable(button))
                continue;
            button->click();
            ++actions;
            stayOnPage();
            // A click may have rebuilt the inputs, the field used last among them.
            clickResultChips(1);
        }
    }

    // The window's result chips put a value into the field used last, on this page or one
    // before; limit chips at most.
    void clickResultChips(int limit = 10) {
        QWidget* panel = window.findChild<QWidget*>(QStringLiteral("results"));
        if (!panel)
            return;
        QList<QPointer<QPushButton>> chips;
        for (QPushButton* chip : panel->findChildren<QPushButton*>())
            if (chips.size() < limit && usable(chip))
                chips << chip;
        for (const QPointer<QPushButton>& chip : chips) {
            if (!usable(chip))
                continue;
            chip->click();
            ++actions;
            stayOnPage();
        }
    }

    // Follows links of the page's sheets, as a click on them does.
    void followLinks() {
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        for (const QPointer<app::SheetView>& view : widgets<app::SheetView>()) {
            if (!usable(view))
                continue;
            QStringList links;
            for (const QRegularExpressionMatch& match :
                 href.globalMatch(QString::fromStdString(view->html())))
                links << match.captured(1)
                             .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                             .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                             .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                             .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                             .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            std::shuffle(links.begin(), links.end(), random);
            for (int i = 0; i < std::min<int>(6, links.size()) && usable(view); ++i) {
                emit view->action(links[i]);
                ++actions;
                stayOnPage();
            }
        }
    }

    // The wheel over a drop-down, spin box or slider without the keyboard focus scrolls the
    // page and leaves the value alone; given the focus, the control takes the wheel.
    void wheelControls() {
        auto* area = qobject_cast<QScrollArea*>(page());
        if (!area)
            return;
        // A list left open by an earlier click would take the wheel, and the focus with it.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QApplication::setActiveWindow(&window);
        QList<QPointer<QWidget>> controls;
        for (QWidget* w : area->findChildren<QWidget*>())
            if (!wheelValue(w).isEmpty() && usable(w) && !wheeled.contains(w))
                controls << w;
        // A page of many alike ones (a table of parts) gets a spread of a few.
        constexpr qsizetype most = 8;
        if (controls.size() > most) {
            QList<QPointer<QWidget>> spread;
            for (qsizetype i = 0; i < most; ++i)
                spread << controls.at(i * controls.size() / most);
            for (const QPointer<QWidget>& w : controls)
                wheeled.insert(w.data());
            controls = spread;
        }
        for (const QPointer<QWidget>& control : controls) {
            if (!usable(control))
                continue;
            wheeled.insert(control.data());
            // The view the control sits in: the page, or a table inside it.
            QAbstractScrollArea* around = area;
            for (QWidget* p = control->parentWidget(); p && p != area; p = p->parentWidget())
                if (auto* inner = qobject_cast<QAbstractScrollArea*>(p)) {
                    around = inner;
                    break;
                }
            WheelCount reached;
            QPointer<QWidget> viewport = around->viewport();
            viewport->installEventFilter(&reached);
            const QString name = pageId + QStringLiteral(": ") +
                                 QString::fromLatin1(control->metaObject()->className()) +
                                 QStringLiteral(" ") + wheelValue(control);
            area->ensureWidgetVisible(control);
            area->setFocus(Qt::OtherFocusReason);
            const QString value = wheelValue(control);
            for (const int notch : {-1, 1}) {
                const int before = reached.count;
                wheeltest::wheelOver(control, {0, 120 * notch});
                if (!control || wheelValue(control) != value) {
                    wheelFaults << name + QStringLiteral(": unfocused, the wheel changed it");
                    break;
                }
                if (reached.count != before + 1)
                    wheelFaults << name + QStringLiteral(": the wheel did not scroll the view");
                if (control->hasFocus())
                    wheelFaults << name + QStringLiteral(": the wheel gave it the focus");
            }
            if (viewport)
                viewport->removeEventFilter(&reached);
            if (!usable(control) || wheelValue(control) != value)
                continue;
            const auto* box = qobject_cast<QComboBox*>(control.data());
            const auto* slider = qobject_cast<QAbstractSlider*>(control.data());
            if ((box && box->count() < 2) || (slider && slider->minimum() == slider->maximum()))
                continue;
            control->setFocus(Qt::TabFocusReason);
            for (const int notch : {-1, 1}) {
                wheeltest::wheelOver(control, {0, 120 * notch});
                if (!control || wheelValue(control) != value)
                    break;
            }
            if (control && wheelValue(control) == value)
                wheelFaults << name + QStringLiteral(": focused, it did not take the wheel");
            ++actions;
            stayOnPage();
        }
    }

    void workPage() {
        wheelControls();
        followLinks();
        workLineEdits();
        clickButtons();
        workComboBoxes();
        workSpinBoxes();
        workSliders();
        workCheckBoxes();
        workTextAreas();
        clickButtons();
        clickResultChips();
        followLinks();
    }
};

} // namespace

void Session::start(QObject* sink, const char* slot) {
    shell.start();
    previousHandler = qInstallMessageHandler(watchMessages);
    for (const char* scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), sink, slot);
    app::DataPage::startNewRun = [] { return false; };
    answerer = std::make_unique<ModalAnswerer>();
}

void Session::finish() {
    answerer.reset();
    for (const char* scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    qInstallMessageHandler(previousHandler);
}

void Session::reset() {
    shell.reset();
    if (memoryFolder.isValid())
        shelltest::useStoreIn(memoryFolder);
    exceptionWarnings.clear();
    wheelFaults.clear();
    // MONKEY_SEED picks another seed for a longer hunt by hand.
    bool given = false;
    const uint seed = qEnvironmentVariable("MONKEY_SEED").toUInt(&given);
    random.seed(given ? seed : 20261212u);
    fl::rng().seed(1234);
    fl::KeyValueStore::instance().set(canaryKey, canary);
}

void Session::runPages(char from, char to, const QStringList& elsewhere) {
    std::vector<QString> ids;
    for (const std::string& id : app::pageIds())
        if (!id.empty() && id[0] >= from && id[0] <= to &&
            !elsewhere.contains(QString::fromStdString(id)))
            ids.push_back(QString::fromStdString(id));
    run(ids);
}

void Session::runPage(const QString& id) {
    run({id});
}

void Session::runFormulaPages() {
    std::vector<QString> ids;
    const std::vector<fl::FormulaEntry>& catalogue = fl::formulaCatalogue();
    const std::size_t step = std::max<std::size_t>(1, catalogue.size() / 8);
    for (std::size_t i = 0; i < catalogue.size(); i += step)
        ids.push_back(QString::fromStdString(catalogue[i].id));
    run(ids);
}

void Session::run(const std::vector<QString>& ids) {
    app::MainWindow window;
    window.saveFileDialog = [](const QString&, const QString&, const QString&) {
        return QString();
    };
    window.resize(1100, 800);
    window.show();
    Monkey monkey(window, random);
    int total = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The number format and the theme change once under way, as a student may.
        if (i == ids.size() / 2) {
            window.setDecimalComma(!fl::settings().decimalComma);
            window.setTheme();
        }
        QElapsedTimer clock;
        clock.start();
        const int actions = monkey.run(ids[i]);
        qDebug("monkey: %s %d actions, %lld ms", qPrintable(ids[i]), actions, clock.elapsed());
        total += actions;
    }
    QVERIFY2(exceptionWarnings.isEmpty(), qPrintable(exceptionWarnings.join('\n')));
    QVERIFY2(wheelFaults.isEmpty(), qPrintable(wheelFaults.join('\n')));
    QVERIFY(total > 0);
    checkStoredData();
}

void Session::checkStoredData() {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    QCOMPARE(store.get(canaryKey, fl::JsonValue()).dump(), canary.dump());
    QFile file(QString::fromStdString(store.path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    fl::JsonValue document;
    QVERIFY(fl::parseJson(file.readAll().toStdString(), document));
    fl::KeyValueStore reread;
    reread.path = store.path;
    QVERIFY(reread.load());
    QCOMPARE(reread.keys(), store.keys());
    for (const std::string& key : store.keys())
        QCOMPARE(reread.get(key, fl::JsonValue()).dump(), store.get(key, fl::JsonValue()).dump());
}

} // namespace pagemonkey
