/*
 * Start resets the timer and the cancel flag. Report creates the box only once kShowAfterMs has
 * passed; after that, at most every kEventsEveryMs, it updates the bar, runs pending events and
 * checks Cancel. Finish deletes the box.
 */
#include "platform/qt/QtWorkProgress.h"

#include <QCoreApplication>

#include "data/AppStrings.h"
#include "data/TextDecoding.h"
#include "device/Clock.h"

namespace {

constexpr int kSteps = 1000;

}  // namespace

QtWorkProgress::~QtWorkProgress() { Finish(); }

void QtWorkProgress::Start(const std::string& what) {
    Finish();
    m_what = QString::fromStdString(TextDecoding::ToUtf8(what));
    m_nStartMs = m_clock.ElapsedMs();
    m_bCancelled = false;
}

bool QtWorkProgress::Report(std::size_t done, std::size_t total) {
    if (m_bCancelled) return false;
    const std::int64_t now = m_clock.ElapsedMs();
    if (!m_box) {
        if (now - m_nStartMs < kShowAfterMs) return true;
        m_box = new QProgressDialog(m_what, QStringLiteral("Cancel"), 0, kSteps, m_parent);
        m_box->setWindowTitle(AppStrings::kAppTitle);
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->setMinimumDuration(0);
        m_box->setAutoReset(false);
        m_box->setAutoClose(false);
        m_box->show();
    } else if (now - m_nEventsMs < kEventsEveryMs) {
        return true;
    }
    m_nEventsMs = now;
    // The bar has 1000 steps, so 3 done of 8 shows 375. A total of 0 shows 0.
    m_box->setValue(total == 0 ? 0 : static_cast<int>(static_cast<double>(done) / total * kSteps));
    QCoreApplication::processEvents();
    // The QPointer turns null if the box was destroyed while events ran, and that counts as
    // cancelled.
    m_bCancelled = !m_box || m_box->wasCanceled();
    return !m_bCancelled;
}

void QtWorkProgress::Finish() {
    // Deleting through the QPointer leaves it null, so the next Report after Start opens a fresh
    // box.
    if (m_box) delete m_box.data();
}
