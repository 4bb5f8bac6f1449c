/*
 * Runs queued work in the order posted, inline on the caller or on one worker thread. Each
 * finished item's done callback waits in a list until Deliver runs it on the asking thread. One
 * mutex and one condition variable guard the queue, the busy flag, that list and the stop flag.
 */
#include "control/DeviceWorker.h"

DeviceWorker::DeviceWorker(Mode mode) {
    if (mode == Mode::Thread) m_thread = std::thread([this] { Loop(); });
}

DeviceWorker::~DeviceWorker() {
    // Inline mode has no thread to stop or join.
    if (!m_thread.joinable()) return;
    {
        std::lock_guard hold(m_mutex);
        m_bStopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void DeviceWorker::Post(std::function<void()> work, std::function<void()> done) {
    if (!m_thread.joinable()) {
        work();
        if (done) done();
        return;
    }
    {
        std::lock_guard hold(m_mutex);
        m_queue.push_back({std::move(work), std::move(done)});
    }
    m_changed.notify_all();
}

void DeviceWorker::Loop() {
    std::unique_lock hold(m_mutex);
    for (;;) {
        m_changed.wait(hold, [this] { return m_bStopping || !m_queue.empty(); });
        // The wait ends with an empty queue only when stopping, so queued work is always drained
        // before the thread exits.
        if (m_queue.empty()) return;  // stopping, and nothing left to do
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        m_bBusy = true;
        // The lock is released while work runs, so Post, Deliver and Settled are not held up by a
        // slow transfer.
        hold.unlock();
        item.work();
        hold.lock();
        m_bBusy = false;
        if (item.done) m_finished.push_back(std::move(item.done));
        m_changed.notify_all();
    }
}

void DeviceWorker::Deliver() {
    std::deque<std::function<void()>> finished;
    {
        std::lock_guard hold(m_mutex);
        // Swapping under the lock and calling outside it lets a done callback Post new work
        // without deadlocking.
        finished.swap(m_finished);
    }
    for (auto& done : finished) done();
}

void DeviceWorker::WaitIdle() {
    std::unique_lock hold(m_mutex);
    m_changed.wait(hold, [this] { return m_queue.empty() && !m_bBusy; });
}

bool DeviceWorker::Settled() {
    std::lock_guard hold(m_mutex);
    return m_queue.empty() && !m_bBusy && m_finished.empty();
}

void DeviceWorker::Settle() {
    // Delivered callbacks may post more work, so this loops until one check finds nothing queued,
    // running or undelivered.
    while (!Settled()) {
        WaitIdle();
        Deliver();
    }
}
