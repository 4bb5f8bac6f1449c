#pragma once

#include <string>

// The dead-man switch of a running test: a process of its own that outlives
// the program and, should the program end without disarming it, switches
// the load off. Armed from Start until the load is known to be at 0 A.
class Guardian {
public:
    virtual ~Guardian() = default;

    // Arms it for a test whose samples are recorded at `recording` (empty:
    // none); false, with `why`, when the guardian could not be started.
    virtual bool Arm(const std::string& recording, std::string& why) = 0;
    // The load is off: nothing is left for the guardian to do.
    virtual void Disarm() = 0;
    virtual bool Armed() const = 0;
    // Armed, and its process still there to act (not killed meanwhile).
    virtual bool Watching() const = 0;
};
