#pragma once

#include <atomic>
#include <string>

class SimulatedAnalyzer;

// Serves a simulated analyzer on a Unix SOCK_SEQPACKET socket, one host at a
// time: identity message on connect, 18-byte frames as writes, empty messages
// as read requests answered with one message each.
class SimulatorServer {
public:
    SimulatorServer(SimulatedAnalyzer& analyzer, std::string path);
    ~SimulatorServer();
    SimulatorServer(const SimulatorServer&) = delete;
    SimulatorServer& operator=(const SimulatorServer&) = delete;

    bool Listen(std::string& error);
    // Serves until Stop() is called or the analyzer is unplugged.
    void Run();
    // Safe to call from a signal handler.
    void Stop() { m_bStop = true; }

private:
    void Serve(int client);
    void CloseListener();

    SimulatedAnalyzer& m_analyzer;
    std::string m_path;
    int m_nListener = -1;
    std::atomic<bool> m_bStop{false};
};
