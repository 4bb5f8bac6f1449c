#pragma once

#include <QObject>
#include <deque>
#include <string>

#include "data/Prompter.h"

// Messages raised inside the 100 ms tick (Test Complete, a limit, a lost
// analyzer) wait until the tick is over and are shown from the event loop:
// a box opened inside the tick would hold the tick's own timer for as long
// as it stays open, and with it the polling, the readouts and the fan.
class DeferredPrompter : public Prompter {
public:
    explicit DeferredPrompter(Prompter& boxes);

    // Between Hold and Release plain messages wait; questions go through.
    void Hold() { ++m_nHolds; }
    void Release();
    Answer Show(const std::string& text, Icon icon, Buttons buttons) override;
    std::size_t Waiting() const { return m_waiting.size(); }

private:
    void ShowWaiting();

    Prompter& m_boxes;
    QObject m_context;  // ends the pending call with this object
    int m_nHolds = 0;
    bool m_bScheduled = false;
    bool m_bShowing = false;
    std::deque<std::pair<std::string, Icon>> m_waiting;
};
