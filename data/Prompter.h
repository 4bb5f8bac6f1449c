#pragma once

#include <string>

// Every message box of the program goes through a Prompter.
class Prompter {
public:
    enum class Icon { None, Exclamation, Stop, Information, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompter() = default;
    virtual Answer Show(const std::string& text, Icon icon, Buttons buttons) = 0;

    void Message(const std::string& text, Icon icon) { Show(text, icon, Buttons::Ok); }
};
