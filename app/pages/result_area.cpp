/*
 * Shows the sheet a page has made, as HTML from a producer function, and keeps the controls around
 * it in step with it. New content drops a waiting answers callback and the outdated mark before it
 * reaches the view, whose contentChanged signal updates the PDF bar. Marking the sheet outdated
 * veils it and hides that bar. An export runs as a job: the PDF button is disabled meanwhile and
 * for 2.5 seconds afterwards, while the keyboard focus may move to Stop and back.
 */
#include "pages/result_area.h"

#include <utility>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/palette.h"
#include "print/pdf_export.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/route_links.h"
#include "widgets/sheet_box.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// A veil of the panel's colour over a sheet that no longer matches what it was made for: still
// legible, plainly set back. Clicks pass through to the sheet.
class Veil : public QWidget {
public:
    // The veil is a sibling of the sheet, not its child, so both share one coordinate system and
    // geometry() can be copied as it is. No layout places it, hence the event filter that follows
    // the sheet's moves and resizes.
    explicit Veil(QWidget* over) : QWidget(over->parentWidget()), over(over) {
        setObjectName(QStringLiteral("outdatedVeil"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        over->installEventFilter(this);
        hide();
    }

    void cover(bool on) {
        if (on) {
            setGeometry(over->geometry());
            raise();
        }
        setVisible(on);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            setGeometry(over->geometry());
        // False lets the sheet handle the event as well; true would swallow its resizes.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QColor wash = toColor(fl::palette().panel); // read per paint: follows a theme switch
        wash.setAlphaF(0.55);
        QPainter(this).fillRect(rect(), wash);
    }

private:
    QWidget* over;
};

} // namespace

// Members are initialised in the order the header declares them, so box must stay declared before
// veil, and pdfBar and note before the widgets created inside them.
ResultArea::ResultArea(PageHost* mainWindow, const QString& sheetTitle, QWidget* parent)
    : QWidget(parent), window(mainWindow), box(new SheetBox(this)), pdfBar(new QWidget(this)),
      pdfButton(makePrimaryButton(QStringLiteral("Hent som PDF"), pdfBar)),
      pdfNote(makeLabel(QString(), pdfBar)), note(new QFrame(this)),
      noteText(makeLabel(QString(), note)), redoButton(makeButton(QString(), note)),
      veil(new Veil(box->view)), title(sheetTitle),
      pdfStop(makeButton(QStringLiteral("Stop"), pdfBar)), pdfMessage(makeLabel(QString(), this)) {
    pdfButton->setObjectName(QStringLiteral("pdf"));
    pdfStop->setObjectName(QStringLiteral("pdfStop"));
    pdfStop->setToolTip(QStringLiteral("Stop PDF'en – der gemmes ingen fil"));
    pdfStop->hide();
    pdfMessage->setObjectName(QStringLiteral("pdfMessage"));
    pdfMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pdfMessage->hide();
    note->setObjectName(QStringLiteral("outdated"));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 8, 8, 8);
    noteRow->setSpacing(12);
    noteRow->addWidget(noteText, 1);
    noteRow->addWidget(redoButton, 0, Qt::AlignVCenter);
    note->hide();
    connect(redoButton, &QPushButton::clicked, this, &ResultArea::redoRequested);
    auto* bar = new QHBoxLayout(pdfBar);
    bar->setContentsMargins(8, 4, 8, 4);
    bar->setSpacing(10);
    pdfNote->setObjectName(QStringLiteral("pdfNote"));
    setClass(pdfNote, "hint");
    pdfNote->setWordWrap(true);
    pdfNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pdfNote->hide();
    bar->addStretch(1); // gives way to the note while it shows
    bar->addWidget(pdfNote, 1);
    bar->addWidget(pdfStop, 0, Qt::AlignVCenter);
    bar->addWidget(pdfButton, 0, Qt::AlignVCenter);
    pdfBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(note, 0);
    layout->addWidget(pdfBar, 0);
    layout->addWidget(pdfMessage, 0);
    layout->addWidget(box, 1);

    box->setStepMode(window->stepMode());
    connect(window, &PageHost::stepModeChanged, box, &SheetBox::setStepMode);
    // The callback is taken out before it runs, so it runs once, and a new one it may register is
    // not wiped afterwards.
    connect(box, &SheetBox::answersRevealed, this, [this] {
        if (auto show = std::exchange(waitingAnswers, nullptr))
            show();
    });
    routeLinks(box->view, window);
    connect(box->view, &SheetView::contentChanged, this, &ResultArea::updatePdfBar);
    connect(pdfButton, &QPushButton::clicked, this, &ResultArea::savePdf);
}

void ResultArea::setTitle(const QString& text) {
    title = text;
}

void ResultArea::setPdfNote(const QString& text) {
    pdfNote->setText(text);
    pdfNote->setVisible(!text.isEmpty());
    // Item 0 is the empty stretch. With a note its share drops to 0 and the note takes the spare
    // width; without one it pushes the buttons to the right.
    static_cast<QHBoxLayout*>(pdfBar->layout())->setStretch(0, text.isEmpty() ? 1 : 0);
}

SheetView* ResultArea::view() const {
    return box->view;
}

// Holds at most one callback: a new call replaces one still waiting, even if the new one can run
// at once.
void ResultArea::whenAnswersShown(std::function<void()> show) {
    waitingAnswers = nullptr;
    if (box->answersShown())
        show();
    else
        waitingAnswers = std::move(show);
}

void ResultArea::setProvider(std::function<std::string()> producer) {
    waitingAnswers = nullptr;
    markOutdated({}, {});
    box->view->setProvider(std::move(producer));
}

void ResultArea::setHtml(const std::string& html) {
    waitingAnswers = nullptr;
    markOutdated({}, {});
    // The lambda holds its own copy of the text, since the view runs it again on later refreshes.
    box->view->setProvider([html] { return html; });
}

void ResultArea::clear() {
    waitingAnswers = nullptr;
    markOutdated({}, {});
    box->view->clear();
    pdfBar->hide();
    pdfMessage->hide();
}

// An empty view cannot be marked, whatever the text. A repeated call with the same text and label
// returns early, while a changed label alone still updates the note.
void ResultArea::markOutdated(const QString& text, const QString& redoLabel) {
    const bool on = !text.isEmpty() && !box->view->html().empty();
    // Every edit of a drawing asks again: an unchanged mark must not repaint the sheet under it.
    if (on == outdated() && (!on || (noteText->text() == text && redoButton->text() == redoLabel)))
        return;
    if (on) {
        noteText->setText(text);
        redoButton->setText(redoLabel);
        redoButton->setVisible(!redoLabel.isEmpty());
    }
    note->setVisible(on);
    static_cast<Veil*>(veil)->cover(on);
    updatePdfBar();
}

bool ResultArea::outdated() const {
    // isHidden() reads the note's own state; isVisible() would also be false while the whole page
    // is off screen, and the mark would seem gone.
    return !note->isHidden();
}

void ResultArea::updatePdfBar() {
    const std::string& html = box->view->html();
    // The class attribute is matched as exact text: class="card sheet wide" would not count as a
    // result.
    const bool show = !outdated() && !html.empty() &&
                      (alwaysPdf || html.find("class=\"card sheet\"") != std::string::npos ||
                       html.find("class=\"result\"") != std::string::npos);
    pdfBar->setVisible(show);
}

void ResultArea::savePdf() {
    try {
        const QString path = window->askPdfPath(title);
        if (path.isEmpty())
            return;
        pdfMessage->hide();
        // Must be read before the button is disabled, because Qt moves the focus off a disabled
        // widget. The holder stored below is where it landed, possibly nowhere.
        const bool keys = pdfButton->window()->focusWidget() == pdfButton;
        // Disabled through the export and the cool-down, so one click saves one file.
        pdfButton->setEnabled(false);
        pdfKeysWaiting = keys;
        pdfKeysHolder = pdfButton->window()->focusWidget();
        const auto coolDown = [this] {
            // With this as context, the timer's call is dropped if the area is destroyed first.
            QTimer::singleShot(2500, this, [this] {
                pdfButton->setEnabled(true);
                pdfButton->setText(QStringLiteral("Hent som PDF"));
                // The keys come back to the button unless the student took them elsewhere.
                if (pdfKeysWaiting && pdfButton->window()->focusWidget() == pdfKeysHolder.data() &&
                    pdfButton->isVisible())
                    pdfButton->setFocus(Qt::OtherFocusReason);
                pdfKeysWaiting = false;
            });
        };
        QString error;
        PdfJob* job = exportPdfFromButton(pdfButton, box->view, path, title, &error);
        if (!job) {
            showPdfMessage(error);
            coolDown();
            return;
        }
        pdfStop->show();
        // Meanwhile the keys wait on Stop, where Enter or Space acts on the export.
        if (keys && pdfButton->window()->focusWidget() == pdfKeysHolder.data()) {
            pdfStop->setFocus(Qt::OtherFocusReason);
            pdfKeysHolder = pdfStop;
        }
        // The job is the receiver, so this connection also ends if the job is destroyed.
        connect(pdfStop, &QPushButton::clicked, job, &PdfJob::cancel);
        connect(job, &PdfJob::finished, this, [this, coolDown](bool, const QString& why) {
            // Read before Stop is hidden, since hiding it moves the focus on. The holder then
            // becomes the widget that received it, so the cool-down can tell whether the student
            // has moved it since.
            const bool onStop = pdfKeysWaiting && pdfKeysHolder.data() == pdfStop &&
                                pdfButton->window()->focusWidget() == pdfStop;
            pdfStop->hide();
            if (onStop)
                pdfKeysHolder = pdfButton->window()->focusWidget();
            // Removes every receiver of Stop's click, so the next export starts with its own job
            // alone.
            disconnect(pdfStop, &QPushButton::clicked, nullptr, nullptr);
            if (!why.isEmpty())
                showPdfMessage(why);
            coolDown();
        });
    } catch (const std::exception& e) {
        qWarning("ResultArea: %s", e.what());
    } catch (...) {
        qWarning("ResultArea: unknown exception");
    }
}

void ResultArea::showPdfMessage(const QString& text) {
    // The reason is plain text, so it is escaped to keep a "<" in it from being read as markup.
    setClassedText(pdfMessage, QStringLiteral("✗ ") + text.toHtmlEscaped(), "msg bad");
    pdfMessage->show();
}

} // namespace app
