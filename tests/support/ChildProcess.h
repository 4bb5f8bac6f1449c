#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/FdLines.h"

// A program of the project run as a separate process, for the tests that go
// through the command-line contracts.
class ChildProcess {
public:
    struct Result {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    // Runs to completion and collects both output streams.
    static Result Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

    // Starts in the background with stdout on a pipe; `env` adds to the
    // environment, as for Run. `errFd`, when given, is its standard error.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                          int errFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its standard output; empty at the end of it, or
    // when none came within `withinMs` (-1: no limit).
    std::string ReadLine(int withinMs = -1);
    // Whether it ended within `withinMs`; Wait() then gives its status.
    bool Ended(int withinMs);
    void Signal(int signal);
    // Whether it has a handler of its own for `signal` by now.
    bool Catches(int signal) const;
    int Wait();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::optional<FdLines> m_out;  // its standard output
    bool m_bWaited = false;
    int m_nStatus = -1;
};
