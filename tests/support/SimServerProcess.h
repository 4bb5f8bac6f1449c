#pragma once

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// dravik-sim in the background, ready once it has said that it listens.
class SimServerProcess {
public:
    explicit SimServerProcess(std::vector<std::string> args) : m_process(WithProgram(std::move(args))) {
        m_strFirstLine = m_process.ReadLine();
    }
    const std::string& FirstLine() const { return m_strFirstLine; }
    ChildProcess& Process() { return m_process; }

private:
    static std::vector<std::string> WithProgram(std::vector<std::string> args) {
        args.insert(args.begin(), DRAVIK_SIM_PATH);
        return args;
    }
    ChildProcess m_process;
    std::string m_strFirstLine;
};
