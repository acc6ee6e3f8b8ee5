#include "shell/server/background_request.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include "shell/crash/crash_log.h"

namespace app {

std::shared_ptr<BackgroundRequest> BackgroundRequest::start(QObject* receiver, Work work) {
    auto request = std::make_shared<BackgroundRequest>();
    request->receiver = receiver;
    QObject::connect(receiver, &QObject::destroyed, [request] { request->abandon(); });
    // The application waits for the pool's threads when it ends, and an abandoned request
    // ends within a moment, so quitting never waits long and never cuts a thread off.
    QThreadPool::globalInstance()->start([request, work = std::move(work)] {
        prepareThreadForCrashes();
        std::function<void()> answer;
        try {
            answer = work(request->stop);
        } catch (...) {
            // The work catches its own failures; nothing is left to show.
        }
        // Under the lock: the receiver cannot be destroyed while the answer is posted to it,
        // and once posted, Qt drops it together with a receiver destroyed before it runs.
        std::lock_guard lock(request->mutex);
        if (!request->receiver || !answer)
            return;
        QMetaObject::invokeMethod(
            request->receiver,
            [request, answer = std::move(answer)] {
                // Given up after the answer was posted: dropped all the same.
                if (!request->stop.load())
                    answer();
            },
            Qt::QueuedConnection);
    });
    return request;
}

void BackgroundRequest::abandon() {
    std::lock_guard lock(mutex);
    receiver = nullptr;
    stop = true;
}

} // namespace app
