#pragma once

// Why the last running test stopped.
enum class StopReason {
    None,         // no test has stopped yet
    User,         // Stop, a closed window or document, an end signal
    Cutoff,       // a logged voltage at or below the test's cutoff
    Temperature,  // the device's or the battery's limit
    Current,      // a current that does not follow its setting
    Lost,         // the analyzer stopped answering, or went
    Sleep,        // the computer went to sleep all the same
};
