/*
 * Shows the tasks a teacher has sent as a list of cards and sends the student's answers back. The
 * key-value store sits in the middle: download() writes a checked reply there, render() builds the
 * cards from it through addTask(), and sendAnswer() records what was sent, for the next render()
 * to show. A stamp of the list on screen tells onShown() whether to build it again. openCircuit()
 * asks before a task's circuit replaces the student's own drawing. Server text is shown as plain
 * text or escaped first, a rule new labels must keep.
 */
#include "learn/opgaver_page.h"

#include <cmath>
#include <exception>

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "catalogue/feature_areas.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "core/clock.h"
#include "core/safe_html.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/task_circuit.h"
#include "server/random_id.h"
#include "server/server_client.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/message_dialog.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// The text comes back by reference, so a caller that needs it longer than v lives must copy it, as
// addTask() does with the id.
const std::string& memberText(const fl::JsonValue& v, const char* name) {
    return v.member(name).str();
}

// A missing value or one of another kind becomes an empty object, so callers can look up and add
// members without checking first.
fl::JsonValue objectOrEmpty(const std::string& key) {
    fl::JsonValue v = fl::KeyValueStore::instance().get(key, fl::JsonValue());
    return v.kind == fl::JsonValue::Object ? v : fl::JsonValue::makeObject();
}

// Gives 0 when no number is stored, the same value download() writes for a reply without a numeric
// "updated".
double storedStamp() {
    const fl::JsonValue v = fl::KeyValueStore::instance().get("tasks_updated", fl::JsonValue());
    return v.kind == fl::JsonValue::Number ? v.numberValue : 0.0;
}

// Texts from the server or the store go into labels as they are, never as markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void setPlain(QLabel* label, const QString& text) {
    // The format is set before the text, so Qt does not get to guess from the new text whether it
    // is markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

// A text from the server fit for a heading or a crumb: a longer one ends in "…".
QString shortTitle(const QString& title) {
    constexpr int maxLength = 200;
    if (title.size() <= maxLength)
        return title;
    // QString counts UTF-16 units. If the 200th unit is the first half of a surrogate pair, the
    // cut moves to 199 so that the pair is not split. A title of 250 plain letters becomes its
    // first 200 and the "…".
    const int cut = title.at(maxLength - 1).isHighSurrogate() ? maxLength - 1 : maxLength;
    return title.left(cut) + QStringLiteral("…");
}

// "2025-03-14" → "14.03.2025".
QString dueText(const std::string& due) {
    // A text without "-" is a single part and comes out unchanged, so a due date in another form
    // is still shown.
    QStringList parts = toQ(due).split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QString answerState(const fl::JsonValue& entry) {
    if (entry.kind != fl::JsonValue::Object)
        return QStringLiteral("Ikke afleveret");
    const QString at = toQ(memberText(entry, "at"));
    // Only "question" is told apart; an entry with another status reads as handed in.
    return memberText(entry, "status") == "question" ? QStringLiteral("Sendt som spørgsmål ") + at
                                                     : QStringLiteral("Afleveret ") + at;
}

std::string dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

// The class uid, made from the system's random source and stored when there is none yet.
std::string classUid() {
    std::string uid;
    // Reading and creating happen in one update() call, and uid carries the result out by
    // reference. A stored uid is left alone and false returned; an empty string or a value of
    // another kind is replaced by a new id, and true says that v was changed.
    fl::KeyValueStore::instance().update("class_uid", fl::JsonValue(), [&](fl::JsonValue& v) {
        if (v.kind == fl::JsonValue::String && !v.stringValue.empty()) {
            uid = v.stringValue;
            return false;
        }
        uid = randomHexId();
        v = fl::JsonValue(uid);
        return true;
    });
    return uid;
}

} // namespace

Page* OpgaverPage::create(PageHost* window) {
    return new OpgaverPage(window);
}

OpgaverPage::OpgaverPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    Card* intro = addCard();
    intro->addCrumb(QStringLiteral("Øv dig"));
    intro->addHeading(QStringLiteral("Opgaver fra læreren"));
    intro->addHint(QStringLiteral(
        "Her ligger de opgaver, din lærer har sendt til klassen. Programmet henter dem ved start. "
        "Åbn kredsløbet, regn opgaven, og aflever med dit navn og dit svar – så kan læreren se, "
        "at du er færdig."));
    // In a narrow window the field and the button move under the label rather than being cut.
    auto* rowHost = new QWidget(intro);
    auto* row = new FlowLayout(rowHost, 8, 6);
    intro->vbox->addWidget(rowHost);
    row->addWidget(new QLabel(QStringLiteral("Dit navn (som din lærer kender det)"), rowHost));
    nameField = new QLineEdit(rowHost);
    nameField->setObjectName(QStringLiteral("studentName"));
    nameField->setFixedWidth(220);
    nameField->setText(
        toQ(fl::KeyValueStore::instance().get("student_name", fl::JsonValue("")).str()));
    row->addWidget(nameField);
    QPushButton* fetch = makeButton(QStringLiteral("Hent opgaver igen"), rowHost);
    row->addWidget(fetch);

    // The cards get a host and layout of their own, so render() can empty the list without
    // touching the introduction above or the status line below.
    listHost = new QWidget(inner);
    listLayout = new QVBoxLayout(listHost);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(10);
    column->insertWidget(column->count() - 1, listHost);

    statusLabel = plainLabel(QString(), inner);
    statusLabel->setObjectName(QStringLiteral("pageStatus"));
    setClass(statusLabel, "crumb");
    column->insertWidget(column->count() - 1, statusLabel);

    connect(nameField, &QLineEdit::editingFinished, this, [this] {
        fl::KeyValueStore::instance().set("student_name",
                                          nameField->text().trimmed().toStdString());
    });
    connect(fetch, &QPushButton::clicked, this, [this, fetch] {
        // The button stays off while download() runs, so that one fetch is finished before the
        // next can be asked for.
        fetch->setEnabled(false);
        download();
        fetch->setEnabled(true);
    });
    // The stored tasks are shown straight away; no request to the server is made here.
    render();
}

void OpgaverPage::render() {
    while (QLayoutItem* item = listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() acts only once control is back in the event loop, so the old card is
            // hidden now; otherwise it could be seen together with the new ones. Deleting the
            // layout item does not delete its widget.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    shownStamp = storedStamp();
    const fl::JsonValue tasks = fl::KeyValueStore::instance().get("class_tasks", fl::JsonValue());
    const fl::JsonValue answers = objectOrEmpty("task_answers");
    const fl::JsonValue& list = tasks.member("tasks");
    // The two messages tell an empty list from no list: a stored object without tasks means the
    // teacher has sent none, while no stored object means that nothing has been fetched yet.
    if (list.kind != fl::JsonValue::Array || list.arrayValue.empty()) {
        QLabel* none = plainLabel(
            tasks.kind == fl::JsonValue::Object
                ? QStringLiteral("Din lærer har ikke sendt nogen opgaver lige nu.")
                : QStringLiteral("Ingen opgaver endnu. Opgaverne hentes, når programmet starter "
                                 "med internet – eller tryk \"Hent opgaver igen\"."),
            listHost);
        listLayout->addWidget(none);
        none->show();
        return;
    }
    for (const fl::JsonValue& task : list.arrayValue)
        addTask(task, answers);
    // The list may be on screen already; the new cards show with it at once.
    for (int i = 0; i < listLayout->count(); ++i)
        if (QWidget* w = listLayout->itemAt(i)->widget())
            w->show();
}

void OpgaverPage::addTask(const fl::JsonValue& task, const fl::JsonValue& answers) {
    auto* card = new Card(listHost);
    listLayout->addWidget(card);
    const std::string id = memberText(task, "id");
    const QString title = shortTitle(toQ(memberText(task, "title")));
    // The heading is set a second time through setPlain(), which fixes the format to plain text
    // for a title that comes from the server.
    setPlain(card->addHeading(title), title);

    const fl::JsonValue& circuit = task.member("circuit");
    const bool hasCircuit = circuit.kind == fl::JsonValue::Object;
    const bool ac = hasCircuit && circuit.member("mode").str() == "ac";
    const QString kind = ac ? QStringLiteral("vekselstrøm") : QStringLiteral("jævnstrøm");
    QString crumb;
    // With due "2025-03-14" and an AC circuit the line becomes "Afleveres 14.03.2025 · Kredsløb
    // vedhæftet (vekselstrøm)". The date is shortened like a title, since it may be a text of any
    // length.
    if (!memberText(task, "due").empty())
        crumb = QStringLiteral("Afleveres ") + shortTitle(dueText(memberText(task, "due")));
    if (hasCircuit) {
        if (!crumb.isEmpty())
            crumb += QStringLiteral(" · ");
        crumb += QStringLiteral("Kredsløb vedhæftet (") + kind + QLatin1Char(')');
    }
    if (!crumb.isEmpty())
        setPlain(card->addCrumb(crumb), crumb);

    const std::string text = memberText(task, "text");
    QString wholeText; // set when the card shows only the start
    if (!text.empty()) {
        // Escaping comes first, so the line breaks put in afterwards are the only markup in the
        // text. The other way round, the <br> would be escaped and shown as letters.
        const std::string html = fl::replaceAll(fl::htmlEscape(text), "\n", "<br>");
        // A text of megabytes would hold the window up while the label lays it out.
        const fl::HtmlExcerpt part = fl::htmlExcerpt(html, 1200, 12);
        QLabel* label = card->addLabel(toQ(part.html), nullptr);
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (part.cut)
            wholeText = toQ(html);
    }

    QHBoxLayout* buttons = card->addButtonRow();
    if (!wholeText.isEmpty()) {
        QPushButton* whole = card->addButton(buttons, QStringLiteral("Vis hele opgaven"), nullptr);
        connect(whole, &QPushButton::clicked, this, [this, title, wholeText] {
            auto* dialog = new MessageDialog(title, wholeText, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        });
    }
    if (hasCircuit) {
        // The mode decides which buttons appear: "view" gives the drawing alone, "full" adds the
        // drawing page, "guide" adds the guide page, and "both" adds the two. A missing or unknown
        // mode counts as "both".
        std::string mode = memberText(task, "mode");
        if (mode != "view" && mode != "full" && mode != "guide")
            mode = "both";
        auto* sheet = new SheetView(card);
        sheet->setObjectName(QStringLiteral("taskCircuit"));
        sheet->hide();
        QPushButton* showButton = card->addButton(buttons, QStringLiteral("Vis tegningen"),
                                                  mode == "view" ? "primary" : nullptr);
        // The task belongs to a value local to render(), gone by the time a button is clicked, so
        // the handlers capture a copy of the circuit.
        const fl::JsonValue circuitCopy = circuit;
        connect(showButton, &QPushButton::clicked, this, [sheet, showButton, circuitCopy] {
            if (sheet->isVisible()) {
                sheet->hide();
                showButton->setText(QStringLiteral("Vis tegningen"));
                return;
            }
            // The provider is set on showing, not when the card is built, so a long list does not
            // prepare drawings nobody has opened.
            sheet->setProvider([circuitCopy] { return taskCircuitSheet(circuitCopy); });
            sheet->show();
            showButton->setText(QStringLiteral("Skjul tegningen"));
        });
        const QString suffix = ac ? QStringLiteral("ac") : QString();
        // Each kind of current has its own page to unlock: an AC circuit asks for "kredsac" and
        // "kredsguideac", a DC circuit for "kreds" and "kredsguide".
        const bool fullOpen = fl::pageUnlocked(("kreds" + suffix).toStdString());
        const bool guideOpen = fl::pageUnlocked(("kredsguide" + suffix).toStdString());
        bool added = false;
        if (mode != "guide" && mode != "view" && fullOpen) {
            QPushButton* b =
                card->addButton(buttons, QStringLiteral("Åbn i Tegn et kredsløb"), "primary");
            connect(b, &QPushButton::clicked, this,
                    [this, circuitCopy] { openCircuit(circuitCopy, QStringLiteral("kreds")); });
            added = true;
        }
        if (mode != "full" && mode != "view" && guideOpen) {
            QPushButton* b = card->addButton(buttons, QStringLiteral("Åbn fremgangsmåden"),
                                             mode == "guide" ? "primary" : nullptr);
            connect(b, &QPushButton::clicked, this, [this, circuitCopy] {
                openCircuit(circuitCopy, QStringLiteral("kredsguide"));
            });
            added = true;
        }
        // Reached without a button when the pages the mode asks for are locked. With "full" that
        // is so even if the guide is open, as the mode leaves the guide out.
        if (mode != "view" && !added)
            card->addCrumb(QStringLiteral("Din lærer har slået ") + kind +
                           QStringLiteral(" i Tegn et kredsløb fra lige nu, så kredsløbet kan "
                                          "kun vises som tegning."));
        card->vbox->addWidget(sheet);
    }

    auto* answerField = new QLineEdit(card);
    answerField->setPlaceholderText(QStringLiteral("Dit svar, eller et spørgsmål til læreren"));
    answerField->setMaxLength(500);
    // The answer sent last is put back in the field, so it can be changed and sent again after the
    // list is rebuilt.
    const fl::JsonValue& entry = answers.member(id);
    if (entry.kind == fl::JsonValue::Object && entry.member("answer").kind == fl::JsonValue::String)
        answerField->setText(toQ(entry.member("answer").stringValue));
    card->vbox->addWidget(answerField);

    QHBoxLayout* sendRow = card->addButtonRow();
    QPushButton* done = card->addButton(sendRow, QStringLiteral("Aflever som løst"), "primary");
    QPushButton* question = card->addButton(sendRow, QStringLiteral("Send som spørgsmål"), nullptr);
    QLabel* state = plainLabel(answerState(entry), card);
    state->setObjectName(QStringLiteral("taskStatus"));
    state->setWordWrap(false);
    setClass(state, "crumb");
    sendRow->insertWidget(sendRow->count() - 1, state);
    // The card's own state label goes along, so the outcome is shown beside the task it belongs to
    // and not in the page's status line.
    connect(done, &QPushButton::clicked, this,
            [this, id, answerField, state] { sendAnswer(id, "done", answerField->text(), state); });
    connect(question, &QPushButton::clicked, this, [this, id, answerField, state] {
        sendAnswer(id, "question", answerField->text(), state);
    });
}

void OpgaverPage::download() {
    try {
        ServerClient client(dataFolder());
        std::string reply;
        std::string error;
        if (!client.fetchTasks(reply, error)) {
            setPlain(statusLabel, QStringLiteral("Kunne ikke hente opgaverne: ") + toQ(error));
            return;
        }
        fl::JsonValue parsed;
        // The reply is checked before anything is stored, so a failed fetch or a reply without a
        // task array leaves the earlier tasks in place.
        if (!fl::parseJson(reply, parsed) || parsed.member("tasks").kind != fl::JsonValue::Array) {
            setPlain(statusLabel, QStringLiteral("Uventet svar fra serveren."));
            return;
        }
        const fl::JsonValue& updated = parsed.member("updated");
        // List and stamp are written in one call because onShown() takes the stamp as the sign
        // that the list has changed.
        fl::KeyValueStore::instance().setTogether(
            {{"class_tasks", parsed},
             {"tasks_updated",
              fl::JsonValue(updated.kind == fl::JsonValue::Number ? updated.numberValue : 0.0)}});
        // Must follow the write, since render() and markSeen() both read the tasks from the store
        // and not from parsed.
        render();
        markSeen();
        setPlain(statusLabel,
                 QStringLiteral("Opgaverne er hentet ") +
                     QDateTime::fromMSecsSinceEpoch(fl::nowMs()).toString(QStringLiteral("HH:mm")) +
                     QLatin1Char('.'));
    } catch (const std::exception&) {
        setPlain(statusLabel, QStringLiteral("Uventet svar fra serveren."));
    }
}

void OpgaverPage::sendAnswer(const std::string& taskId, const std::string& status,
                             const QString& answer, QLabel* label) {
    // A name is required, but an empty answer is let through, so a task can be handed in as solved
    // without a text.
    const QString name = nameField->text().trimmed();
    if (name.isEmpty()) {
        setPlain(label, QStringLiteral("Skriv dit navn øverst først."));
        nameField->setFocus();
        return;
    }
    fl::KeyValueStore::instance().set("student_name", name.toStdString());
    fl::JsonValue body = fl::JsonValue::makeObject();
    body["uid"] = classUid();
    body["name"] = name.toStdString();
    body["id"] = taskId;
    body["status"] = status;
    body["answer"] = answer.trimmed().toStdString();

    // The list may be rebuilt while events are handled, and the label goes with its card. The
    // QPointer then turns null, where the bare pointer would dangle.
    QPointer<QLabel> guard(label);
    setPlain(label, QStringLiteral("Sender…"));
    // Lets "Sender…" be painted before the request.
    QCoreApplication::processEvents();
    std::string error;
    bool sent = false;
    try {
        ServerClient client(dataFolder());
        sent = client.sendTaskAnswers(body.dump(0), error);
    } catch (const std::exception&) {
        error = serverText::unexpected;
    }
    if (!guard)
        return; // the card went away meanwhile; nothing is shown, and a failure stores nothing
    if (!sent) {
        setPlain(label, QStringLiteral("Kunne ikke sende: ") + toQ(error));
        return;
    }
    const std::string at = QDateTime::fromMSecsSinceEpoch(fl::nowMs())
                               .toString(QStringLiteral("d.M.yyyy HH:mm"))
                               .toStdString();
    // The answers are read after the request, not before it, so entries stored for other tasks
    // during the wait are kept. An earlier entry for the same task is replaced.
    fl::JsonValue answers = objectOrEmpty("task_answers");
    fl::JsonValue entry = fl::JsonValue::makeObject();
    entry["status"] = status;
    entry["answer"] = answer.trimmed().toStdString();
    entry["at"] = at;
    answers[taskId] = entry;
    fl::KeyValueStore::instance().set("task_answers", answers);
    // The same words as in answerState(), for instance "Afleveret 14.3.2025 09:05", so the line
    // reads alike after the next render().
    setPlain(label, (status == "question" ? QStringLiteral("Sendt som spørgsmål ")
                                          : QStringLiteral("Afleveret ")) +
                        toQ(at));
}

void OpgaverPage::markSeen() {
    // Ids are only added here, so a task that leaves the list and comes back with the same id
    // still counts as seen.
    fl::JsonValue seen = objectOrEmpty("tasks_seen");
    const fl::JsonValue tasks = fl::KeyValueStore::instance().get("class_tasks", fl::JsonValue());
    for (const fl::JsonValue& task : tasks.member("tasks").arrayValue)
        seen[memberText(task, "id")] = true;
    fl::KeyValueStore::instance().set("tasks_seen", seen);
}

void OpgaverPage::openCircuit(const fl::JsonValue& circuit, const QString& base) {
    fl::Circuit task;
    if (!fl::circuitFromJson(circuit, task)) {
        setPlain(statusLabel, QStringLiteral("Kredsløbet kunne ikke læses."));
        return;
    }
    const bool ac = task.mode == "ac";
    const QString target = ac ? base + QStringLiteral("ac") : base;
    // Asked again at the click, because the buttons were made when the list was built and the lock
    // may have changed since. If the page is locked, the student's drawing is left untouched.
    if (fl::pageUnlocked(target.toStdString())) {
        // Opening replaces the student's own drawing; that is asked first, as everywhere.
        if (drawingWouldBeLost(ac ? "kreds_ac" : "kreds", circuit)) {
            // The page may be deleted while the question is open. self is then null, and the
            // function must return without touching a member.
            QPointer<OpgaverPage> self(this);
            const bool yes = askYesNo(this, QStringLiteral("Åbn kredsløb"),
                                      QStringLiteral("Lærerens kredsløb erstatter din egen "
                                                     "tegning. Vil du fortsætte?"));
            if (!self || !yes)
                return;
        }
        // Mode and circuit are set and saved before navigate(), so the teacher's circuit is in
        // place when the page opens.
        fl::setCircuitMode(ac ? "ac" : "dc");
        fl::setCurrentCircuit(task);
        fl::saveCurrentCircuit();
    }
    mainWindow->navigate(target);
}

void OpgaverPage::onShown() {
    const double stamp = storedStamp();
    // The list is rebuilt only if the stored stamp differs from the one shown, because a rebuild
    // fills the answer fields from the store and drops text typed but not sent.
    if (!(stamp == shownStamp))
        render();
    markSeen();
}

void OpgaverPage::onThemeChanged() {
    render();
}

} // namespace app
