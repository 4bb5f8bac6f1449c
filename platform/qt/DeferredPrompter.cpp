/*
 * Shows message boxes straight away unless a hold is open. While held, Ok-only messages are queued
 * and answered Ok at once. The Release that ends the last hold schedules one zero-delay call,
 * which shows the queue in order from the event loop.
 */
#include "platform/qt/DeferredPrompter.h"

#include <QTimer>

DeferredPrompter::DeferredPrompter(Prompter& boxes) : m_boxes(boxes) {}

Prompter::Answer DeferredPrompter::Show(const std::string& text, Icon icon, Buttons buttons) {
    if (m_nHolds == 0 || buttons != Buttons::Ok) return m_boxes.Show(text, icon, buttons);
    m_waiting.emplace_back(text, icon);
    return Answer::Ok;
}

void DeferredPrompter::Release() {
    if (m_nHolds > 0) --m_nHolds;
    // While a box is open, its loop shows the next one when it closes.
    if (m_nHolds > 0 || m_waiting.empty() || m_bScheduled || m_bShowing) return;
    m_bScheduled = true;
    QTimer::singleShot(0, &m_context, [this] {
        m_bScheduled = false;
        ShowWaiting();
    });
}

void DeferredPrompter::ShowWaiting() {
    m_bShowing = true;
    while (!m_waiting.empty()) {
        // The pair is copied before pop_front so that no reference dangles. Messages queued while
        // this box is open are picked up by the same loop.
        const auto [text, icon] = m_waiting.front();
        m_waiting.pop_front();
        m_boxes.Show(text, icon, Buttons::Ok);
    }
    m_bShowing = false;
}
