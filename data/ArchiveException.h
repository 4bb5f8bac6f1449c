#pragma once

#include <stdexcept>

// What reading a file can run into.
class ArchiveException : public std::runtime_error {
public:
    enum Cause { BadSchema, EndOfFile };

    explicit ArchiveException(Cause cause)
        : std::runtime_error(cause == BadSchema ? "bad schema" : "end of file"), m_cause(cause) {}

    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};
