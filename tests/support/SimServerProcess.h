#pragma once

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// dravik-sim in the background, ready once it has said that it listens.
class SimServerProcess {
public:
    explicit SimServerProcess(std::vector<std::string> args) : m_strUri(ListenUri(args)), m_process(WithProgram(args)) {
        m_strFirstLine = m_process.ReadLine();
    }
    // A guardian left trying to reach this analyzer after its test (it would
    // try on for a day) goes with it.
    ~SimServerProcess() {
        for (const pid_t guardian : Guardians()) ::kill(guardian, SIGKILL);
    }
    const std::string& FirstLine() const { return m_strFirstLine; }
    // The guardians running for this analyzer.
    std::vector<pid_t> Guardians() const {
        std::vector<pid_t> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            std::ifstream file(entry.path() / "cmdline");
            const std::string command((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (command.find("dravik-guard") == std::string::npos) continue;
            if (command.find(std::string("--device") + '\0' + m_strUri + '\0') == std::string::npos) continue;
            found.push_back(std::stoi(entry.path().filename().string()));
        }
        return found;
    }
    ChildProcess& Process() { return m_process; }

private:
    static std::string ListenUri(const std::vector<std::string>& args) {
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--listen") return args[i + 1];
        return {};
    }
    static std::vector<std::string> WithProgram(std::vector<std::string> args) {
        args.insert(args.begin(), DRAVIK_SIM_PATH);
        return args;
    }
    std::string m_strUri;
    ChildProcess m_process;
    std::string m_strFirstLine;
};
