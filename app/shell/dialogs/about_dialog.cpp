/*
 * Builds a modal-style information window and runs its version check. The constructor lays out the
 * heading, the links line, an empty status line and the buttons, and two static functions turn
 * plain values into the markup those lines show. A version check runs in two steps: a background
 * task fills local values, then a returned function writes them to the status line on the GUI
 * thread. The request is held in a shared pointer, so that closing the window can abandon it. Each
 * change of the status text must be followed by a new choice of its interaction flags.
 */
#include "shell/dialogs/about_dialog.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/palette.h"
#include "server/server_address.h"
#include "server/server_client.h"
#include "shell/dialogs/bug_report_dialog.h"
#include "shell/dialogs/maker_info.h"
#include "shell/dialogs/welcome_dialog.h"
#include "shell/server/background_request.h"
#include "shell/server/program_version.h"
#include "shell/web_link.h"
#include "theme/theme.h"
#include "widgets/widget_helpers.h"

namespace app {
namespace {

// The text is read as markup, so callers must escape whatever comes from outside before it gets
// here.
QLabel* webLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    // Only http(s) leaves the program; the label never hands a link to the system itself.
    label->setOpenExternalLinks(false);
    // With the label as context object, the connection ends when the label is destroyed.
    QObject::connect(label, &QLabel::linkActivated, label, &openWebLink);
    return label;
}

// Tab stops at a label only while it holds a link: a stop with nothing to act on shows no mark.
void keysForLinksOnly(QLabel* label) {
    // The flags follow the text as it is now, so this has to run again after each new text.
    // Escaped text cannot match by accident, since its "<" has become "&lt;".
    label->setTextInteractionFlags(label->text().contains(QLatin1String("<a "))
                                       ? Qt::TextBrowserInteraction
                                       : Qt::TextSelectableByMouse);
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent, const QString& page) : QDialog(parent), pageId(page) {
    setWindowTitle(QStringLiteral("Om Ampelora"));
    // Wider with a larger text size, so that the buttons keep their whole labels.
    setMinimumWidth(int(std::lround(520 * textScale())));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);

    auto* top = new QHBoxLayout();
    top->setSpacing(14);
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/logo.png"))
                        .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    top->addWidget(logo);
    auto* heading =
        new QLabel(QStringLiteral("<b style=\"font-size:16pt\">Ampelora</b><br>Version ") +
                       QString::fromLatin1(programVersion) +
                       QStringLiteral("<br><span style=\"color:") + toQ(fl::palette().muted) +
                       QStringLiteral("\">") + toQ(maker::rights) + QStringLiteral("</span>"),
                   this);
    heading->setTextFormat(Qt::RichText);
    top->addWidget(heading, 1);
    column->addLayout(top);

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The server address is looked up once, while the window is being built; the line is not
    // refreshed afterwards.
    auto* links = webLabel(linksText(configuredServer(toStd(dataFolder))), this);
    links->setObjectName(QStringLiteral("links"));
    links->setWordWrap(true);
    keysForLinksOnly(links);
    column->addWidget(links);

    status = webLabel(QString(), this);
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);
    keysForLinksOnly(status);
    column->addWidget(status);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto* report = new QPushButton(QStringLiteral("Rapportér en fejl"), this);
    report->setObjectName(QStringLiteral("report"));
    updateButton = new QPushButton(QStringLiteral("Søg efter opdatering"), this);
    updateButton->setObjectName(QStringLiteral("update"));
    auto* intro = new QPushButton(QStringLiteral("Vis introduktionen"), this);
    intro->setObjectName(QStringLiteral("intro"));
    auto* close = new QPushButton(QStringLiteral("Luk"), this);
    close->setDefault(true);
    buttons->addWidget(report);
    buttons->addWidget(updateButton);
    buttons->addWidget(intro);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // A minimum width of our own would let the layout squeeze the buttons below their labels.
    ensurePolished();
    // Polishing first makes the size hints count the style's fonts and padding. The larger width
    // wins: at text scale 1, a layout that needs 610 px raises the minimum from 520 to 610, while
    // one that needs 480 leaves it at 520.
    setMinimumWidth(std::max(minimumWidth(), column->totalMinimumSize().width()));

    connect(report, &QPushButton::clicked, this, [this] {
        BugReportDialog dialog(pageId, this);
        dialog.exec();
    });
    connect(updateButton, &QPushButton::clicked, this, [this] { checkForUpdate(); });
    connect(intro, &QPushButton::clicked, this, [this] {
        WelcomeDialog dialog(this);
        dialog.exec();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The keys start on "Luk", where Enter acts, with its mark.
    close->setFocus();
    // A closed dialog waits for nothing.
    connect(this, &QDialog::finished, this, [this] {
        // The pointer is null until the first check is started, so a window closed without one has
        // nothing to abandon.
        if (pending)
            pending->abandon();
    });
}

AboutDialog::~AboutDialog() = default;

// Joins two to four parts with dots. With contact details and a server the order is site, server
// status, privacy page, e-mail; with neither, two sentences say what is not set up.
QString AboutDialog::linksText(const std::string& server) {
    QStringList parts;
    const QString site = toQ(maker::site);
    if (maker::hasContact())
        parts << QStringLiteral("<a href=\"%1\">%2</a>").arg(site, toQ(maker::siteText));
    else
        parts << QStringLiteral("Ingen hjemmeside eller e-mailadresse er sat op.");
    const QString status = webLinkAttribute(server + "/status");
    // For an empty server the address built above is just "/status", so the server itself is
    // tested too. An empty attribute means there is no link to offer, and the line then reads as
    // if no server were set up.
    if (!server.empty() && !status.isEmpty())
        parts << QStringLiteral("<a href=\"%1\">Serverstatus</a>").arg(status);
    else
        parts << QStringLiteral("Ingen klasseserver er sat op.");
    if (maker::hasContact())
        parts << QStringLiteral("<a href=\"%1/privatliv\">Privatliv</a>").arg(site)
              << toQ(maker::email);
    return parts.join(QStringLiteral("&nbsp;·&nbsp;"));
}

// The outcomes are tested in order: failure, nothing newer, newer version. The version and url
// matter only when ok is true, and error only when it is false. Server text is escaped because the
// status label renders markup.
QString AboutDialog::updateStatus(bool ok, const std::string& version, const std::string& url,
                                  const std::string& error) {
    if (!ok)
        return QStringLiteral("Kunne ikke spørge serveren: ") + toQ(error).toHtmlEscaped();
    // Only a higher version number is offered: never a downgrade, never a garbled text.
    if (!isNewerVersion(version))
        return QStringLiteral("✓ Du har den nyeste version (") +
               QString::fromLatin1(programVersion) + QStringLiteral(").");
    QString text = QStringLiteral("Ny version <b>") + toQ(version).trimmed().toHtmlEscaped() +
                   QStringLiteral("</b> findes.");
    // A newer version is still announced when its address gives no usable link; the user is then
    // told to contact the seller instead.
    const QString href = webLinkAttribute(url);
    if (!href.isEmpty())
        text += QStringLiteral(" <a href=\"") + href + QStringLiteral("\">Hent den her</a>.");
    else
        text += QStringLiteral(" Kontakt sælgeren for at få den.");
    return text;
}

void AboutDialog::checkForUpdate() {
    // Stays disabled until the answer is shown, so clicks cannot start a second check beside the
    // first.
    updateButton->setEnabled(false);
    setClassedText(status, QStringLiteral("Spørger serveren…"), nullptr);
    keysForLinksOnly(status);
    const std::string folder =
        toStd(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // The task works on its own copy of the folder and on local values; it captures the dialog
    // only to hand it on to the returned function, which touches the widgets.
    pending = BackgroundRequest::start(this, [this, folder](const std::atomic<bool>& stop) {
        std::string version, url, error;
        bool ok = false;
        try {
            ServerClient client(folder);
            client.setStopFlag(&stop);
            ok = client.checkVersion(version, url, error);
        } catch (const std::exception& e) {
            // When the call throws, ok has not been assigned and is still false, so the message
            // takes the same path as an ordinary failure.
            error = e.what();
        }
        // Runs on the GUI thread, and only while the dialog is there.
        return std::function<void()>([this, ok, version, url, error] {
            // An error in the theme's error colour, also after a later theme switch.
            setClassedText(status, updateStatus(ok, version, url, error), ok ? nullptr : "bad");
            // An answer with a download link makes the label a tab stop; one without takes it out
            // again.
            keysForLinksOnly(status);
            updateButton->setEnabled(true);
            growToFit(this); // a longer answer pushes the rest down
        });
    });
}

} // namespace app
