#pragma once

// A long sheet's HTML parsed into a document of its own on a worker thread, so that the window
// answers while Qt reads it; the view takes the whole document in when it comes.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QFont>
#include <QObject>
#include <QString>
#include <QTextOption>

class QTextDocument;

namespace app {

// What a view's document brings to a parse besides the HTML.
struct DocumentLook {
    QFont font;
    qreal margin = 0;
    QString css;
    QTextOption option;
    bool designMetrics = false;
    qreal indentWidth = 40;
};

DocumentLook lookOf(const QTextDocument& document);

// On any thread: a new document holding the HTML as setHtml reads it, not laid out (its page
// size is none until a view takes it).
std::unique_ptr<QTextDocument> parsedSheet(const QString& html, const DocumentLook& look);

// Reads sheets for the view it is a child of, on one worker thread that all views share. A newer
// reading makes an older one moot: only the latest ticket's document is handed to `parsed`, on
// the view's thread.
class SheetParser : public QObject {
public:
    explicit SheetParser(QObject* parent);
    ~SheetParser() override;

    void parse(int ticket, const QString& html, const DocumentLook& look);
    // Drops what is under way; its document is never handed on.
    void cancel() { shared->latest.store(0); }
    // Once in a program: reads a sheet of the usual make-up and throws it away, as a new
    // thread's first reading pays for its memory and fonts, which a student's first Beregn
    // should not wait for.
    static void warm(const DocumentLook& look);
    // Drops the readings not yet begun and waits for the one under way.
    static void finishReading();

    std::function<void(int ticket, std::unique_ptr<QTextDocument> document)> parsed;

private:
    struct Shared {
        std::mutex lock; // held while a document is handed over, and while the parser closes
        SheetParser* receiver = nullptr;
        std::atomic<int> latest{0};
    };
    std::shared_ptr<Shared> shared;
};

} // namespace app
