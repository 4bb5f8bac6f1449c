/*
 * Carries message boxes and status news to the console for the command-line programs, deriving the
 * short program name and the "FILE:" prefix the same way everywhere.
 */
#include "app/ConsolePrompter.h"

#include <iostream>

std::string ConsolePrompter::AboutFile(const std::string& program, const std::string& file, const std::string& text) {
    // Only the part before the first space: "dravik-cli run" gives "dravik-cli".
    const std::string name = program.substr(0, program.find(' '));
    // rfind at 0 is a prefix test: with file "x.bt1", "x.bt1 was not found." is not given the file
    // twice.
    if (text.rfind(file + " ", 0) == 0) return name + ": " + text;
    return name + ": " + file + ": " + text;
}

Prompter::Answer ConsolePrompter::Show(const std::string& text, Icon icon, Buttons buttons) {
    if (m_beforeShow) m_beforeShow();
    const bool information = icon == Icon::Information;
    std::ostream& out = information ? std::cout : std::cerr;
    // Information goes to standard output bare, without the program's name.
    if (information) out << text;
    else if (!m_strSubject.empty()) out << AboutFile(m_strProgram, m_strSubject, text);
    else out << m_strProgram << ": " << text;
    switch (buttons) {
        case Buttons::Ok:
            out << std::endl;
            return Answer::Ok;
        case Buttons::YesNo:
            // No input is read; the constructor's answer is given and shown on the line.
            out << (m_bAnswerYes ? " [answered Yes]" : " [answered No]") << std::endl;
            return m_bAnswerYes ? Answer::Yes : Answer::No;
        case Buttons::YesNoCancel:
            // Yes/No/Cancel is always cancelled, so nothing proceeds unasked.
            out << " [cancelled]" << std::endl;
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

std::function<void(const std::string&)> ConsolePrompter::StatusNews(const std::string& program) {
    // The short name is computed once and captured, not on each message.
    return [name = program.substr(0, program.find(' '))](const std::string& text) {
        std::cerr << name << ": " << text << std::endl;
    };
}
