/*
 * Owns one POSIX descriptor, with -1 meaning none. The destructor closes any other, and moves hand
 * the descriptor over instead of copying it.
 */
#pragma once

#include <unistd.h>

#include <utility>

// An open file descriptor, closed when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_nFd(fd) {}
    ~UniqueFd() {
        if (m_nFd >= 0) ::close(m_nFd);
    }
    UniqueFd(UniqueFd&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // Swapping leaves the descriptor held before with `other`, which closes it when it is
        // destroyed.
        std::swap(m_nFd, other.m_nFd);
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_nFd; }
    bool IsOpen() const { return m_nFd >= 0; }

private:
    int m_nFd;
};
