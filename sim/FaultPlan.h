#pragma once

#include <string>

// Faults the simulated analyzer injects, as "checksum=N,stale=N,zero=N,short=N,
// noanswer=N,unplug=N,late=MS,nofan,nocurrent". Every N-th report or read
// misbehaves; noanswer and unplug take effect once N reports have been
// served; late answers every read MS milliseconds late. 0 means never.
struct FaultPlan {
    int checksumEvery = 0;  // report with a wrong checksum
    int staleEvery = 0;     // the previous report repeated
    int zeroEvery = 0;      // a read that delivers nothing
    int shortEvery = 0;     // a read of 47 bytes
    int noAnswerAfter = -1;  // reads time out from then on
    int unplugAfter = -1;    // the analyzer disappears from then on
    int lateMs = 0;          // every read answered this late (a slow bus, a busy analyzer)
    bool fanStuck = false;   // the fan never starts
    bool currentSensorDead = false;  // the current sensor reads nothing, whatever the load draws

    static bool Parse(const std::string& text, FaultPlan& out, std::string& error);
};
