#include "shell/dialogs/bug_report_dialog.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

#include "core/json.h"
#include "server/server_client.h"
#include "shell/server/background_request.h"
#include "shell/server/program_version.h"
#include "theme/theme.h"
#include "widgets/widget_helpers.h"
#include "widgets/wrap_check.h"

namespace app {

QString cutUtf16(const QString& text, int units) {
    if (text.size() <= units)
        return text;
    int n = units;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

BugReportDialog::BugReportDialog(const QString& pageId, QWidget* parent)
    : QDialog(parent), page(pageId) {
    setWindowTitle(QStringLiteral("Rapportér en fejl"));
    // Wider with a larger text size, so that the lines keep their length.
    setMinimumWidth(int(std::lround(520 * textScale())));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);

    auto* heading =
        new QLabel(QStringLiteral("<b style=\"font-size:14pt\">Rapportér en fejl</b>"), this);
    heading->setTextFormat(Qt::RichText);
    column->addWidget(heading);
    // Said before anything is typed, so that nobody writes a report that cannot go.
    ServerClient probe(toStd(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    const bool canSend = probe.isConfigured();
    if (!canSend) {
        auto* notice = new QLabel(QStringLiteral("Der er ikke sat nogen klasseserver op, så "
                                                 "rapporten kan ikke sendes herfra."),
                                  this);
        notice->setObjectName(QStringLiteral("noServer"));
        setClass(notice, "note");
        notice->setWordWrap(true);
        column->addWidget(notice);
    }
    // It goes to the class server the school set up, not to the program's makers.
    const QString host = toQ(probe.serverHost());
    auto* intro = new QLabel(
        QStringLiteral("Skriv, hvad der gik galt, og hvad du gjorde lige før. Jo mere præcist, jo "
                       "hurtigere kan fejlen rettes. Rapporten sendes til den klasseserver, din "
                       "skole har sat op") +
            (host.isEmpty() ? QString() : QStringLiteral(" (") + host + QStringLiteral(")")) +
            QStringLiteral("."),
        this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    description = new QPlainTextEdit(this);
    description->setObjectName(QStringLiteral("description"));
    description->setPlaceholderText(
        QStringLiteral("Fx: Jeg trykkede Beregn på et kredsløb med to spoler, og så …"));
    description->setMinimumHeight(140);
    description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Tab goes on to the contact field, as in any form; a report has no use for tab characters.
    description->setTabChangesFocus(true);
    column->addWidget(description);

    contact = new QLineEdit(this);
    contact->setObjectName(QStringLiteral("contact"));
    contact->setPlaceholderText(
        QStringLiteral("E-mail eller navn, hvis vi må skrive tilbage (valgfrit)"));
    column->addWidget(contact);

    // The text wraps: at a large text size it is wider than the dialog.
    auto* technicalRow = new WrapCheck(
        QStringLiteral("Send også den side, du var på, styresystemets navn og version og "
                       "computerens arkitektur (") +
            QSysInfo::currentCpuArchitecture() + QStringLiteral(")"),
        this);
    technical = technicalRow->box;
    technical->setObjectName(QStringLiteral("technical"));
    technical->setChecked(true);
    column->addWidget(technicalRow);
    // What goes whatever the box says: the server needs both to sort the reports.
    auto* always = new QLabel(QStringLiteral("Programmets version og et anonymt id for computeren "
                                             "sendes altid med rapporten."),
                              this);
    always->setObjectName(QStringLiteral("always"));
    setClass(always, "hint");
    always->setWordWrap(true);
    column->addWidget(always);

    status = new QLabel(QString(), this);
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    status->setTextFormat(Qt::RichText);
    column->addWidget(status);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annullér"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    sendButton = new QPushButton(QStringLiteral("Send rapporten"), this);
    sendButton->setObjectName(QStringLiteral("send"));
    sendButton->setDefault(true);
    sendButton->setEnabled(canSend);
    buttons->addWidget(cancel);
    buttons->addWidget(sendButton);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing gives a report on its way up; what was sent may still have arrived.
    connect(this, &QDialog::finished, this, [this] {
        if (pending)
            pending->abandon();
    });
    connect(sendButton, &QPushButton::clicked, this, [this] {
        if (reportSent)
            accept();
        else
            send();
    });
    description->setFocus();
}

bool BugReportDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
        event->type() == QEvent::Show)
        fitHeight();
    return handled;
}

void BugReportDialog::fitHeight() {
    QLayout* column = layout();
    if (!column || fittingHeight)
        return;
    fittingHeight = true;
    // What the rest needs at a width: wrapped lines by their height for it.
    const QMargins margins = column->contentsMargins();
    const auto restAt = [&](int dialogWidth) {
        const int inside = dialogWidth - margins.left() - margins.right();
        int rest = margins.top() + margins.bottom();
        int items = 0;
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem* item = column->itemAt(i);
            if (item->isEmpty())
                continue;
            ++items;
            if (item->widget() == description)
                continue;
            rest += item->hasHeightForWidth() ? item->heightForWidth(inside)
                                              : item->minimumSize().height();
        }
        return rest + std::max(0, items - 1) * column->spacing();
    };
    int rest = restAt(width());
    // Six lines to write in (no more than 140 px), down to three where the screen is low.
    const int line = description->fontMetrics().lineSpacing();
    const int frame = 2 * description->frameWidth() + 12;
    const QScreen* on = screen();
    const int room = on ? on->availableGeometry().height() - 48 : 100000;
    const int most = std::min(140, 6 * line + frame);
    const int least = 3 * line + frame;
    // Where even three lines leave the dialog taller than the screen (a laptop at 150 % with
    // the largest text), longer lines wrap less: the dialog widens as far as the screen allows.
    if (on && rest + least > room) {
        const int widest = on->availableGeometry().width() - 48;
        int wide = width();
        while (wide < widest && restAt(wide) + least > room)
            wide = std::min(widest, wide + 32);
        if (wide > width()) {
            rest = restAt(wide);
            resize(wide, height());
        }
    }
    const int writing = std::clamp(room - rest, std::min(least, most), most);
    if (description->minimumHeight() != writing)
        description->setMinimumHeight(writing);
    if (minimumHeight() != rest + writing)
        setMinimumHeight(rest + writing);
    fittingHeight = false;
}

void BugReportDialog::send() {
    const QString text = description->toPlainText().trimmed();
    if (text.size() < 10) {
        setClassedText(status, QStringLiteral("Skriv lidt mere om fejlen, så vi kan finde den."),
                       "bad");
        return;
    }
    sendButton->setEnabled(false);
    setClassedText(status, QStringLiteral("Sender…"), nullptr);

    fl::JsonValue body = fl::JsonValue::makeObject();
    body["text"] = toStd(cutUtf16(text, 4000));
    body["contact"] = toStd(cutUtf16(contact->text().trimmed(), 120));
    body["version"] = programVersion;
    if (technical->isChecked()) {
        body["page"] = toStd(page);
        body["os"] = toStd(QSysInfo::prettyProductName() + QStringLiteral(" (") +
                           QSysInfo::currentCpuArchitecture() + QStringLiteral(")"));
    }
    const std::string folder =
        toStd(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    pending = BackgroundRequest::start(
        this, [this, folder, json = body.dump(0)](const std::atomic<bool>& stop) {
            std::string error;
            bool sent = false;
            try {
                ServerClient client(folder);
                client.setStopFlag(&stop);
                sent = client.sendBugReport(json, error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            // Runs on the GUI thread, and only while the dialog is open.
            return std::function<void()>([this, sent, error] { showOutcome(sent, error); });
        });
}

void BugReportDialog::showOutcome(bool sent, const std::string& error) {
    if (sent) {
        setClassedText(status, QStringLiteral("✓ Tak – rapporten er sendt."), "ok");
        sendButton->setText(QStringLiteral("Luk"));
        sendButton->setEnabled(true);
        reportSent = true;
        return;
    }
    setClassedText(status, toQ(error).toHtmlEscaped(), "bad");
    sendButton->setEnabled(true);
    growToFit(this); // a message over several lines pushes the buttons down
}

} // namespace app
