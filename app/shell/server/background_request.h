#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace app {

// A server request that a dialog starts off the GUI thread, so the window keeps painting and
// answering while it waits. The outcome goes back to the dialog by a queued call, as a
// synchronisation run hands over its result; once the dialog is gone or has given the request
// up, a request in flight ends early and its outcome is dropped.
class BackgroundRequest {
public:
    // Runs on a pooled thread with a stop flag for the client; returns what is to be done with
    // the outcome on the GUI thread. It must capture only values, never widgets it reads.
    using Work = std::function<std::function<void()>(const std::atomic<bool>& stop)>;

    // Starts work; its answer runs on receiver's thread unless the request has been abandoned
    // by then. Destroying receiver abandons it.
    static std::shared_ptr<BackgroundRequest> start(QObject* receiver, Work work);

    // Ends the request early and drops its answer. GUI thread.
    void abandon();

private:
    std::mutex mutex;
    QObject* receiver = nullptr;
    std::atomic<bool> stop{false};
};

} // namespace app
