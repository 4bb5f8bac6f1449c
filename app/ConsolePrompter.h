#pragma once

#include <functional>

#include "data/Prompter.h"

// Message boxes of the command-line programs: information on standard
// output, everything else on standard error. Yes/No questions are answered
// as configured; a Yes/No/Cancel question is cancelled.
class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(bool answerYes = false) : m_bAnswerYes(answerYes) {}
    Answer Show(const std::string& text, Icon icon, Buttons buttons) override;
    // Called before each message, e.g. to clear a progress line out of its way.
    void SetBeforeShow(std::function<void()> hook) { m_beforeShow = std::move(hook); }

private:
    bool m_bAnswerYes;
    std::function<void()> m_beforeShow;
};
