#include "reference/data_page.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/json.h"
#include "core/store.h"
#include "learn/stored_parts.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/run_handover.h"
#include "widgets/widget_helpers.h"
#include "widgets/wrap_check.h"

namespace app {

namespace {

QString downloadsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

// The new run is told this run's process id: it waits for this run to let go of the data
// folder for as long as this run lives, however long its shutdown takes.
bool startAfterThisRun() {
    QProcess next;
    next.setProgram(QCoreApplication::applicationFilePath());
    next.setArguments(afterThisRunArguments());
    // Not this run's output: a pipe that closes as this run ends would kill the new run at its
    // first warning.
    next.setStandardOutputFile(QProcess::nullDevice());
    next.setStandardErrorFile(QProcess::nullDevice());
    return next.startDetached();
}

} // namespace

std::function<bool()> DataPage::startNewRun = startAfterThisRun;

Page* DataPage::create(PageHost* window) {
    return new DataPage(window);
}

DataPage::DataPage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    Card* card = addCard();
    card->addCrumb(QStringLiteral("Hjælp"));
    card->addHeading(QStringLiteral("Gem og hent mine data"));
    card->addHint(QStringLiteral(
        "Programmet gemmer dit arbejde på denne computer: statistik fra øvelser og eksamener, "
        "formelkortene, dit tegnede kredsløb, din egen formelsamling og dine indstillinger. Det "
        "følger ikke med til en anden computer. Gem det derfor i en fil en gang imellem. Filen "
        "kan hentes ind igen her – også på en anden computer, og den kan også læses af den gamle "
        "HTML-udgave."));
    summaryBox = new SheetView(card);
    summaryBox->setObjectName(QStringLiteral("dataSummary"));
    // Counts to read, nothing to act on: no Tab stop.
    summaryBox->setTabStopOnlyToAct(true);
    // No cap of 120 pixels: two rows of tiles need about 140, and the view fits its content.
    card->vbox->addWidget(summaryBox);
    // A wrapping row: at large text in a narrow window the buttons stand one under the other.
    auto* row = new QWidget(card);
    auto* flow = new FlowLayout(row, 8, 6);
    flow->setContentsMargins(0, 8, 0, 0);
    QPushButton* save = makePrimaryButton(QStringLiteral("Gem mine data i en fil"), row);
    save->setObjectName(QStringLiteral("dataExport"));
    QPushButton* load = makeButton(QStringLiteral("Hent data fra en fil"), row);
    load->setObjectName(QStringLiteral("dataImport"));
    flow->addWidget(save);
    flow->addWidget(load);
    card->vbox->addWidget(row);
    notice = card->addLabel(QString(), nullptr);
    notice->setObjectName(QStringLiteral("dataNotice"));
    notice->hide();
    connect(save, &QPushButton::clicked, this, [this] { exportData(); });
    connect(load, &QPushButton::clicked, this, [this] { importData(); });

    Card* consent = addCard();
    consent->addHeading(QStringLiteral("Anonym statistik"));
    consent->addHint(QStringLiteral(
        "Hvis du siger ja, sender programmet ved start: hvilke sider der er brugt (kun et antal "
        "pr. side), programmets version og en rapport, når programmet er gået ned. Det er "
        "anonymt – ingen navne og ingen opgaver. Rapporterne sendes med et id, som programmet "
        "vælger tilfældigt første gang og gemmer sammen med dine data: det samme id i hver "
        "rapport, så rapporterne herfra kan holdes sammen, men det siger ikke, hvem du er. "
        "Rapporterne går til skolens klasseserver, når en sådan er sat op, og viser, hvad der "
        "bliver brugt, og hvad der går galt."));
    // Its text wraps in a narrow window instead of holding the page wider.
    auto* telemetryRow =
        new WrapCheck(QStringLiteral("Send anonym brugsstatistik og nedbrudsrapporter"), consent);
    QCheckBox* telemetry = telemetryRow->box;
    telemetry->setObjectName(QStringLiteral("dataTelemetry"));
    const fl::JsonValue stored = fl::storeGet("telemetry", fl::JsonValue());
    telemetry->setChecked(stored.kind == fl::JsonValue::Bool && stored.boolValue);
    consent->vbox->addWidget(telemetryRow);
    connect(telemetry, &QCheckBox::toggled, this,
            [](bool on) { fl::KeyValueStore::instance().set("telemetry", fl::JsonValue(on)); });

    draw();
}

void DataPage::draw() {
    summaryBox->setProvider([] { return summary(); });
}

void DataPage::onShown() {
    draw();
}

void DataPage::showNotice(const QString& text, bool error) {
    setClassedText(notice, text, error ? "msg bad" : "note");
    notice->show();
}

void DataPage::exportData() {
    // Dialogs hang on the window: a policy change may drop this page while one is open.
    QPointer<DataPage> self(this);
    PageHost* owner = window;
    const QString suggested =
        downloadsFolder() + QStringLiteral("/Ampelora data ") +
        QDateTime::fromMSecsSinceEpoch(fl::nowMs()).toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".json");
    const QString path = QFileDialog::getSaveFileName(owner, QStringLiteral("Gem mine data"),
                                                      suggested, QStringLiteral("JSON (*.json)"));
    if (!self || path.isEmpty())
        return;
    // Written beside the target and renamed over it only when complete, so a full disk leaves
    // an earlier file (even the live data.json) whole. Unbuffered: a buffered flush that writes
    // only part of the text is not reported.
    const QByteArray bytes =
        QByteArray::fromStdString(fl::KeyValueStore::instance().exportDocument());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        showNotice(QStringLiteral("Filen kunne ikke gemmes."), true);
        return;
    }
    showNotice(QStringLiteral("✓ Gemt som <b>") + path.toHtmlEscaped() +
                   QStringLiteral("</b>. Gem filen et sikkert sted – fx sammen med programmet."),
               false);
}

void DataPage::importData() {
    QPointer<DataPage> self(this);
    PageHost* owner = window;
    const QString path = QFileDialog::getOpenFileName(
        owner, QStringLiteral("Hent data"), downloadsFolder(), QStringLiteral("JSON (*.json)"));
    if (!self || path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showNotice(QStringLiteral("Filen kunne ikke læses."), true);
        return;
    }
    if (file.size() > maxImportBytes) {
        showNotice(QStringLiteral("Filen er for stor til at være en datafil fra Ampelora."), true);
        return;
    }
    // Its first bytes tell most files that are no data file, before the rest is read.
    if (!fl::KeyValueStore::startsLikeDocument(file.peek(headBytes).toStdString())) {
        showNotice(file.error() == QFileDevice::NoError
                       ? QStringLiteral("Det er ikke en datafil fra Ampelora.")
                       : QStringLiteral("Filen kunne ikke læses."),
                   true);
        return;
    }
    // A large file takes a moment to read and check.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // One byte past the bound tells a file that is too large, also when its size is unknown.
    const QByteArray bytes = file.read(maxImportBytes + 1);
    const bool tooLarge = bytes.size() > maxImportBytes;
    const bool readError = file.error() != QFileDevice::NoError;
    const std::string text = bytes.toStdString();
    std::string date;
    const bool ours =
        !tooLarge && !readError && fl::KeyValueStore::inspectImport(text, &date, nullptr);
    QGuiApplication::restoreOverrideCursor();
    if (tooLarge) {
        showNotice(QStringLiteral("Filen er for stor til at være en datafil fra Ampelora."), true);
        return;
    }
    if (readError) {
        showNotice(QStringLiteral("Filen kunne ikke læses."), true);
        return;
    }
    if (!ours) {
        showNotice(QStringLiteral("Det er ikke en datafil fra Ampelora."), true);
        return;
    }
    // A running exam cannot be kept: its history goes with the data that is replaced.
    const auto runningExam = [owner] {
        Page* exam = owner->cachedPage(QStringLiteral("eksamen"));
        return exam && exam->examRunning() ? exam : nullptr;
    };
    // The date is the file's text: shown as plain text, never as markup.
    const bool yes = askYesNo(
        owner, QStringLiteral("Hent data"),
        QStringLiteral("Dine nuværende data (statistik, formelkort, eksamener, kredsløb og "
                       "indstillinger) bliver erstattet af dem i filen fra ") +
            toQ(date) +
            (runningExam() ? QStringLiteral(". Den eksamen, du er i gang med, bliver ikke "
                                            "afleveret og gemmes ikke")
                           : QString()) +
            QStringLiteral(". Fortsæt?"),
        Qt::PlainText);
    if (!yes)
        return;

    // From here on only locals: the page may have been dropped while the question was open.
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool imported = store.importDocument(text, date);
    QGuiApplication::restoreOverrideCursor();
    if (!imported) {
        if (self)
            self->showNotice(
                QStringLiteral("Dataene kunne ikke gemmes. Dine nuværende data er uændrede."),
                true);
        return;
    }
    // As the question said; unless its clock took it in while the question was open.
    if (Page* exam = runningExam())
        exam->dropExam();
    // What of the file cannot be used is told here, once: set aside now, the next start
    // finds nothing more to tell.
    const std::vector<std::string> unusable = fl::setAsideUnusableParts();
    if (!unusable.empty())
        store.save();
    // The file now belongs to the next run: nothing this run still holds in memory (statistics,
    // cards, the circuit, a synchronisation) or its shutdown may write over it.
    store.stopSaving();
    QString done =
        QStringLiteral("Dine data er hentet. Programmet starter forfra, så alt bliver vist.");
    if (!unusable.empty()) {
        QStringList parts;
        for (const std::string& part : unusable)
            parts << toQ(part);
        done += QStringLiteral("\n\nNoget i filen kan programmet ikke bruge: ") +
                parts.join(QStringLiteral("; ")) + QStringLiteral(". Intet er slettet.");
    }
    // First the box, then the new run: started earlier, it would have to outwait however long
    // the box stays open.
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Hent data"), done,
                        QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText); // names from the file
        box.exec();
    }
    if (!startNewRun || !startNewRun())
        QMessageBox::information(owner, QStringLiteral("Hent data"),
                                 QStringLiteral("Programmet kunne ikke starte forfra af sig selv. "
                                                "Start det igen, så alt bliver vist."));
    // No page holds back the close any more (a running exam was dropped above): a window left
    // open here would save nothing.
    QCoreApplication::quit();
}

} // namespace app
