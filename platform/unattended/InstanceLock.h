#pragma once

#include <string>

// The single-instance lock: a lock file named after the lock's name in the
// user's runtime folder, held for the life of the program. The system drops
// the lock of a program that ends in any way, so a crashed run blocks nothing.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another instance holds the lock.
    bool Acquired() const { return m_bAcquired; }

    static constexpr const char* kName = "{CAEEC70B-3A58-458b-989F-03BE0E3EECA7}";

private:
    int m_nFd = -1;
    bool m_bAcquired = false;
};
