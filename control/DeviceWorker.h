#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Where the analyzer's transfers run. On a thread of its own they never hold
// the thread that asks for them (the window's): work is queued and done in
// the order asked, and what it found is handed back to the asking thread at
// its next Deliver (the tick). Inline, work and hand-back run at once on the
// asking thread: for an analyzer that never makes anyone wait (the simulator
// inside the program, on the program's own clock) and for tests.
class DeviceWorker {
public:
    enum class Mode { Inline, Thread };

    explicit DeviceWorker(Mode mode = Mode::Inline);
    // The queued work is done first; results not yet delivered are dropped.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    bool Threaded() const { return m_thread.joinable(); }

    // `work` runs on the worker; `done` later on the asking thread, with what
    // `work` returned.
    template <typename Result, typename Work, typename Done>
    void Run(Work work, Done done) {
        auto result = std::make_shared<std::optional<Result>>();
        Post([result, work = std::move(work)]() mutable { result->emplace(work()); },
             [result, done = std::move(done)]() mutable { done(std::move(**result)); });
    }
    void Post(std::function<void()> work, std::function<void()> done = {});

    // Hands over the results of the work done so far, in order.
    void Deliver();
    // Waits until the queued work has been done (its results may still wait
    // for Deliver). For the exit and for tests, never for the window.
    void WaitIdle();
    // Nothing queued, running or waiting to be delivered.
    bool Settled();
    // Until settled: waits for the work, delivers its results, and again for
    // the work those results asked for.
    void Settle();

private:
    void Loop();

    struct Item {
        std::function<void()> work;
        std::function<void()> done;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;
    std::deque<std::function<void()>> m_finished;
    bool m_bBusy = false;
    bool m_bStopping = false;
    std::thread m_thread;
};
