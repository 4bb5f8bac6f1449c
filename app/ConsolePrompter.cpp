#include "app/ConsolePrompter.h"

#include <iostream>

Prompter::Answer ConsolePrompter::Show(const std::string& text, Icon icon, Buttons buttons) {
    if (m_beforeShow) m_beforeShow();
    std::ostream& out = icon == Icon::Information ? std::cout : std::cerr;
    out << text;
    switch (buttons) {
        case Buttons::Ok:
            out << std::endl;
            return Answer::Ok;
        case Buttons::YesNo:
            out << (m_bAnswerYes ? " [answered Yes]" : " [answered No]") << std::endl;
            return m_bAnswerYes ? Answer::Yes : Answer::No;
        case Buttons::YesNoCancel:
            out << " [cancelled]" << std::endl;
            return Answer::Cancel;
    }
    return Answer::Cancel;
}
