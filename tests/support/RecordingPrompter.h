#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/Prompter.h"

// Records every message box and gives scripted answers (OK, or No for a
// question, once the script has run out); `whileOpen` is what happens while
// a box is open (the tick runs on inside it).
class RecordingPrompter : public Prompter {
public:
    struct Shown {
        std::string text;
        Icon icon;
        Buttons buttons;
    };

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    std::function<void(const std::string& text)> whileOpen;

    Answer Show(const std::string& text, Icon icon, Buttons buttons) override {
        shown.push_back({text, icon, buttons});
        if (whileOpen) whileOpen(text);
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Shown& s : shown) texts.push_back(s.text);
        return texts;
    }
};
