#pragma once

#include <string>

#include <QString>

#include "core/json.h"
#include "widgets/page.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace app {

class PageHost;

// The page "opgaver": the tasks a teacher sent to the class, each with its attached circuit
// and a short answer the student hands in or sends back as a question.
class OpgaverPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit OpgaverPage(PageHost* window);

    // Rebuilds the task list from the store.
    void render();
    // Fetches the tasks from the server and stores them.
    void download();
    // Sends one answer; status is "done" or "question".
    void sendAnswer(const std::string& taskId, const std::string& status, const QString& answer,
                    QLabel* statusLabel);
    // Marks every stored task as seen.
    void markSeen();
    // Makes the circuit the working circuit of base ("kreds" or "kredsguide") and opens it.
    void openCircuit(const fl::JsonValue& circuit, const QString& base);

    void onShown() override;
    void onThemeChanged() override;

private:
    void addTask(const fl::JsonValue& task, const fl::JsonValue& answers);

    PageHost* mainWindow;
    QLineEdit* nameField = nullptr;
    QWidget* listHost = nullptr;
    QVBoxLayout* listLayout = nullptr;
    QLabel* statusLabel = nullptr;
    double shownStamp = -1.0;
};

} // namespace app
