#pragma once

#include <functional>
#include <string>

#include "data/Prompter.h"

// Message boxes of the command-line programs: information on standard
// output, everything else on standard error, after the program's name
// ("dravik-cli run: ...") or, for a message about a file, in the form
// "dravik-cli: FILE: message". Yes/No questions are answered as configured;
// a Yes/No/Cancel question is cancelled.
class ConsolePrompter : public Prompter {
public:
    // `program` as its messages begin: "dravik-cli run".
    explicit ConsolePrompter(std::string program, bool answerYes = false)
        : m_strProgram(std::move(program)), m_bAnswerYes(answerYes) {}
    Answer Show(const std::string& text, Icon icon, Buttons buttons) override;
    // Called before each message, e.g. to clear a progress line out of its way.
    void SetBeforeShow(std::function<void()> hook) { m_beforeShow = std::move(hook); }
    // The file the messages from now on are about; empty for none.
    void SetSubject(const std::string& file) { m_strSubject = file; }
    // "dravik-cli: FILE: text", or "dravik-cli: text" when the text begins
    // with the file's name already ("dravik-cli: x.bt1 was not found.").
    static std::string AboutFile(const std::string& program, const std::string& file, const std::string& text);
    // What the window says in its status bar, said on standard error after
    // the program's name: news about a file begins with the file's name, so
    // it reads "dravik-cli: FILE: text" (for a document's host).
    static std::function<void(const std::string&)> StatusNews(const std::string& program);

private:
    std::string m_strProgram;
    bool m_bAnswerYes;
    std::function<void()> m_beforeShow;
    std::string m_strSubject;
};
