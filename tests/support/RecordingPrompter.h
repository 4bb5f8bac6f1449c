#pragma once

#include <deque>
#include <string>
#include <vector>

#include "data/Prompter.h"

// Records every message box and gives scripted answers (OK, or No for a
// question, once the script has run out).
class RecordingPrompter : public Prompter {
public:
    struct Shown {
        std::string text;
        Icon icon;
        Buttons buttons;
    };

    std::vector<Shown> shown;
    std::deque<Answer> answers;

    Answer Show(const std::string& text, Icon icon, Buttons buttons) override {
        shown.push_back({text, icon, buttons});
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
