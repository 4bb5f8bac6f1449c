/*
 * Starts programs for tests with fork and execv. Run waits for a program to end, gathering its
 * standard output, standard error and exit code; a ChildProcess object keeps one running, reads
 * its output line by line, signals it, checks through /proc whether it catches a signal, and reaps
 * it. m_bWaited records that waitpid has reaped the child, after which Signal and Catches do
 * nothing and Ended and Wait return the stored code; the destructor kills and reaps a child not
 * yet waited for.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/WaitUntil.h"

extern char** environ;

namespace {

// putenv keeps the strings themselves, which stay alive until execv replaces the child; execv does
// not search PATH, so argv[0] must be a path, and a failed exec exits with 127.
[[noreturn]] void Exec(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// A child killed by SIGTERM (15) gives 143; any other status gives -1.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        Exec(argv, env);
    }
    close(out[1]);
    close(err[1]);
    Result result;
    // Both pipes are drained together, so the child never blocks on a full pipe while the parent
    // waits on the other one.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so that a closed write end gets read to 0 and the pipe is closed
            // here.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // End of file or a read error closes that stream; when both are closed the child is
            // reaped.
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = ExitCode(status);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int errFd) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], 1);
        // A negative errFd leaves the child's standard error shared with the test process.
        if (errFd >= 0) dup2(errFd, 2);
        close(out[0]);
        Exec(argv, env);
    }
    close(out[1]);
    m_out.emplace(out[0]);
}

ChildProcess::~ChildProcess() {
    if (!m_bWaited && m_pid > 0) {
        kill(m_pid, SIGKILL);
        Wait();
    }
}

std::string ChildProcess::ReadLine(int withinMs) { return m_out->Next(withinMs); }

void ChildProcess::Signal(int signal) {
    if (!m_bWaited) kill(m_pid, signal);
}

bool ChildProcess::Catches(int signal) const {
    if (m_bWaited) return false;
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool ChildProcess::Ended(int withinMs) {
    return WaitUntil(
        std::chrono::milliseconds(withinMs),
        [this] {
            int status = 0;
            // WNOHANG returns 0 while the child still runs, so the check repeats every 10 ms until
            // it ends or withinMs passes.
            if (m_bWaited || waitpid(m_pid, &status, WNOHANG) != m_pid) return m_bWaited;
            m_nStatus = ExitCode(status);
            m_bWaited = true;
            return true;
        },
        std::chrono::milliseconds(10));
}

int ChildProcess::Wait() {
    if (!m_bWaited) {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_nStatus = ExitCode(status);
        m_bWaited = true;
    }
    return m_nStatus;
}
