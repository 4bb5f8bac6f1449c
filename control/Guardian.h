#pragma once

#include <cstdint>
#include <string>

// The dead-man switch of a running test: a process of its own that outlives
// the program and, should the program end without disarming it or stop
// answering, switches the load off. Armed from Start until the load is known
// to be at 0 A.
class Guardian {
public:
    virtual ~Guardian() = default;

    // Arms it for a test on the analyzer open now, whose status reports give
    // `deviceSerial`, with its samples recorded at `recording` (empty: none);
    // false, with `why`, when the guardian could not be started.
    virtual bool Arm(const std::string& recording, std::int32_t deviceSerial, std::string& why) = 0;
    // The test stopped at `wallSeconds` without the analyzer confirming 0 A:
    // the guardian stays armed, and knows that no test runs any more.
    virtual void TestStopped(std::int64_t wallSeconds) = 0;
    // The load is off: nothing is left for the guardian to do.
    virtual void Disarm() = 0;
    virtual bool Armed() const = 0;
    // Armed, and its process still there to act (not killed meanwhile).
    virtual bool Watching() const = 0;
    // The program still answers: called from each tick on the program's
    // main thread, so that a hung main thread falls silent.
    virtual void Heartbeat() = 0;
};
