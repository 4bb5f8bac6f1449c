#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <cstdint>

#include "data/WorkProgress.h"

class Clock;
class QWidget;

// Work that runs longer than half a second shows a progress box with Cancel
// over `parent`; shorter work shows nothing. The box keeps the window
// painted while the work runs: events are let through every tenth of a
// second, input to other windows held by the box.
class QtWorkProgress : public WorkProgress {
public:
    static constexpr std::int64_t kShowAfterMs = 500;
    static constexpr std::int64_t kEventsEveryMs = 100;

    // `clock` runs at the pace of the user's time (not a time lapse's).
    QtWorkProgress(QWidget* parent, Clock& clock) : m_parent(parent), m_clock(clock) {}
    ~QtWorkProgress() override;

    void Start(const std::string& what) override;
    bool Report(std::size_t done, std::size_t total) override;
    void Finish() override;

    // The box, while it is shown.
    QProgressDialog* Box() const { return m_box; }

private:
    QWidget* m_parent;
    Clock& m_clock;
    QString m_what;
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nEventsMs = 0;
    bool m_bCancelled = false;
    QPointer<QProgressDialog> m_box;
};
