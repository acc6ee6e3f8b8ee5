/*
 * Shows an introduction as a stack of pages built from a fixed list, with buttons to step through
 * it. The constructor makes one page for each entry, then the footer and its connections, and ends
 * with updatePage, which sets the buttons and the counter from the stack's index and count. The
 * stack alone holds the position: the step buttons change its index and then call updatePage.
 * showWelcome reads the store key "welcome_seen" to decide whether to open the dialog, and the
 * finished handler writes that key.
 */
#include "shell/dialogs/welcome_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/palette.h"
#include "core/store.h"
#include "theme/theme.h"
#include "widgets/widget_helpers.h"

namespace app {
namespace {

// Both texts end up in rich-text labels, so a "<" or "&" in either is read as markup. The title is
// a UTF-8 literal that the constructor converts and sets in bold.
struct WelcomePage {
    const char* title;
    QString body;
};

// The number and order of pages come from here alone, so a new entry needs no change in the
// stepping or the counter. The dialog's heading says "Fire korte sider" in fixed text and has to
// be changed by hand.
std::vector<WelcomePage> welcomePages() {
    return {
        {"Velkommen til Ampelora",
         QStringLiteral("Formelsamling, lommeregner og opgavehjælper til el-faget.<br><br>Menuen "
                        "til venstre har værktøjerne øverst, derefter øvelser, hjælp og alle "
                        "formlerne. Forsiden viser det mest brugte. Søgefeltet (Ctrl+F) finder "
                        "både formler og værktøjer.")},
        {"Formler: udfyld det, du kender",
         QStringLiteral("Åbn en formel, skriv de værdier, du har, og lad den, du vil finde, stå "
                        "tom. Tryk Enter.<br><br>Programmet omskriver formlen, sætter tallene ind "
                        "og viser hvert trin – og tjekker resultatet. Du kan skrive 0,5 · 9m · 50µ "
                        "· 25e-6 · 230*√2.<br><br>") +
             QStringLiteral("\"Vis ét trin ad gangen\"") +
             QStringLiteral(" øverst skjuler facit, så du kan prøve selv først.")},
        {"Tegn et kredsløb",
         QStringLiteral("Byg kredsløbet med knapperne under tegningen (serie, parallel, spoler, "
                        "kondensatorer, målere). Skriv de kendte værdier, og tryk Beregn – "
                        "programmet finder selv formlerne, også baglæns fra et kendt "
                        "resultat.<br><br>Gem kredsløb med navn, og hent dem som PDF med hele "
                        "udregningen.")},
        {"Øv dig – og hold styr på det",
         QStringLiteral("Øvelser laver tilfældige opgaver med svar-tjek og tips. Eksamen tager tid "
                        "med point og gennemgang. Tekstopgaver er som til prøven. Formelkort "
                        "lærer dig formlerne udenad, og Statistik viser dine svage emner.") +
             QStringLiteral("<br><br>") + QStringLiteral("God fornøjelse!")},
    };
}

} // namespace

WelcomeDialog::WelcomeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Sådan bruger du Ampelora"));
    setMinimumSize(560, 420);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/logo.png"))
                        .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    header->addWidget(logo);
    // The muted colour is written into the text once, so a label already built keeps it if the
    // palette changes.
    auto* heading = new QLabel(
        QStringLiteral("<b style=\"font-size:14pt\">Sådan bruger du Ampelora</b><br><span "
                       "style=\"color:") +
            toQ(fl::palette().muted) +
            QStringLiteral("\">Fire korte sider – du kan altid finde dem igen under Om.</span>"),
        this);
    heading->setTextFormat(Qt::RichText);
    header->addWidget(heading, 1);
    column->addLayout(header);

    pages = new QStackedWidget(this);
    // The list is a temporary that lives until the loop ends. The labels take their texts as
    // QStrings, so nothing points into it afterwards.
    for (const WelcomePage& p : welcomePages()) {
        auto* page = new QWidget(pages);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 8, 4, 8);
        // Scaled like the style sheet's sizes: at a larger text size a title never falls below its
        // text.
        auto* title = new QLabel(
            QStringLiteral("<b style=\"font-size:%1pt\">%2</b>")
                .arg(QString::number(12.5 * textScale(), 'f', 1), QString::fromUtf8(p.title)),
            page);
        title->setObjectName(QStringLiteral("title"));
        title->setTextFormat(Qt::RichText);
        layout->addWidget(title);
        auto* body = new QLabel(p.body, page);
        body->setObjectName(QStringLiteral("body"));
        body->setTextFormat(Qt::RichText);
        // Without wrapping, each paragraph would be one line and the longest would set the
        // dialog's width.
        body->setWordWrap(true);
        body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        layout->addWidget(body, 1);
        pages->addWidget(page);
    }
    column->addWidget(pages, 1);

    auto* dontShow = new QCheckBox(QStringLiteral("Vis ikke igen ved start"), this);
    dontShow->setObjectName(QStringLiteral("dontShow"));
    // Ticked from the start, so closing the dialog once is enough to keep it away; the student has
    // to untick it to see it at the next start.
    dontShow->setChecked(true);
    column->addWidget(dontShow);

    auto* footer = new QHBoxLayout();
    counter = new QLabel(this);
    counter->setObjectName(QStringLiteral("counter"));
    setClass(counter, "crumb");
    footer->addWidget(counter);
    footer->addStretch(1);
    auto* skip = new QPushButton(QStringLiteral("Spring over"), this);
    skip->setObjectName(QStringLiteral("skip"));
    backButton = new QPushButton(QStringLiteral("Tilbage"), this);
    backButton->setObjectName(QStringLiteral("back"));
    nextButton = new QPushButton(QStringLiteral("Næste"), this);
    nextButton->setObjectName(QStringLiteral("next"));
    setClass(nextButton, "primary");
    // Enter then presses this button, unless another push button has the focus.
    nextButton->setDefault(true);
    footer->addWidget(skip);
    footer->addWidget(backButton);
    footer->addWidget(nextButton);
    column->addLayout(footer);

    // Skipping ends in finished just as accept does, so the tick box counts here too.
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
    connect(backButton, &QPushButton::clicked, this, [this] {
        if (pages->currentIndex() > 0)
            pages->setCurrentIndex(pages->currentIndex() - 1);
        updatePage();
    });
    connect(nextButton, &QPushButton::clicked, this, [this] {
        // With four pages, index 3 gives 4 >= 4 and closes the dialog; index 2 gives 3 and steps
        // on.
        if (pages->currentIndex() + 1 >= pages->count()) {
            accept();
            return;
        }
        pages->setCurrentIndex(pages->currentIndex() + 1);
        updatePage();
    });
    // Comes for accept and reject alike. An unticked box writes nothing, so a true already in the
    // store stays when the dialog is opened again from elsewhere.
    connect(this, &QDialog::finished, this, [dontShow] {
        if (dontShow->isChecked())
            fl::KeyValueStore::instance().set("welcome_seen", fl::JsonValue(true));
    });
    // The first page added became the current one, so this sets up index 0: Back disabled and the
    // first mark filled.
    updatePage();
}

// Works everything out from the stack, so it can be called at any time after the constructor has
// made the buttons and the counter. On index 1 of 4, Back is enabled, the other button reads
// "Næste" and the counter shows "○ ● ○ ○" and "2 af 4".
void WelcomeDialog::updatePage() {
    const int current = pages->currentIndex();
    const int count = pages->count();
    backButton->setEnabled(current > 0);
    nextButton->setText(current + 1 == count ? QStringLiteral("Start") : QStringLiteral("Næste"));
    QString marks;
    for (int i = 0; i < count; ++i)
        marks += i == current ? QStringLiteral("● ") : QStringLiteral("○ ");
    counter->setText(marks + QStringLiteral("  %1 af %2").arg(current + 1).arg(count));
}

void showWelcome(QWidget* parent) {
    const fl::JsonValue seen =
        fl::KeyValueStore::instance().get("welcome_seen", fl::JsonValue(false));
    // The kind is tested before the value: an entry of another kind counts as not seen, and the
    // dialog opens.
    if (seen.kind == fl::JsonValue::Bool && seen.boolValue)
        return;
    WelcomeDialog dialog(parent);
    // Returns when the dialog has closed; by then the finished handler has stored the choice.
    dialog.exec();
}

} // namespace app
