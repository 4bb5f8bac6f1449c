#pragma once

#include <cstddef>
#include <string>

// Long work (reading a file, printing) tells how far it has come, and learns
// whether the user has cancelled it. Work that stops for a cancel undoes
// what it did.
class WorkProgress {
public:
    // Thrown out of work that the user cancelled.
    struct Cancelled {};

    virtual ~WorkProgress() = default;

    // The work begins: `what` says what it is ("Opening FILE...").
    virtual void Start(const std::string& what) = 0;
    // `done` of `total`; false once the user has cancelled.
    virtual bool Report(std::size_t done, std::size_t total) = 0;
    // The work is over, done or cancelled.
    virtual void Finish() = 0;

    // Start and Finish around a scope, for work that may throw.
    class Scope {
    public:
        Scope(WorkProgress* progress, const std::string& what) : m_progress(progress) {
            if (m_progress) m_progress->Start(what);
        }
        ~Scope() {
            if (m_progress) m_progress->Finish();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkProgress* m_progress;
    };
};
