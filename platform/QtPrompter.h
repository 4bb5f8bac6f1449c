#pragma once

#include "data/Prompter.h"

class QWidget;

// Message boxes as the window shows them, titled with the application title.
class QtPrompter : public Prompter {
public:
    Answer Show(const std::string& text, Icon icon, Buttons buttons) override;
};
