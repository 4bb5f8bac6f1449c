#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

// The lines of a descriptor (a child's standard output or error), one at a
// time, waiting for each. It closes the descriptor when it goes.
class FdLines {
public:
    explicit FdLines(int fd) : m_nFd(fd) {}
    ~FdLines() { ::close(m_nFd); }
    FdLines(const FdLines&) = delete;
    FdLines& operator=(const FdLines&) = delete;

    // The next line without its newline; empty at the end, or when none
    // came within `withinMs` (-1: no limit).
    std::string Next(int withinMs = -1) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
        for (;;) {
            const auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            if (withinMs >= 0) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                pollfd in{m_nFd, POLLIN, 0};
                if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) return {};
            }
            char chunk[4096];
            const ssize_t n = ::read(m_nFd, chunk, sizeof chunk);
            if (n <= 0) {
                m_bEnded = true;
                std::string rest;
                rest.swap(m_buffer);
                return rest;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Every line has been read.
    bool Ended() const { return m_bEnded && m_buffer.empty(); }

private:
    int m_nFd;
    std::string m_buffer;
    bool m_bEnded = false;
};
