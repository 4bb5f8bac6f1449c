#pragma once

#include "data/Prompter.h"

class QMessageBox;
class QWidget;

// Message boxes as the window shows them, titled with the application title.
class QtPrompter : public Prompter {
public:
    Answer Show(const std::string& text, Icon icon, Buttons buttons) override;
    // Widens a box so that its title bar shows the whole title.
    static void FitTitle(QMessageBox& box);
    // Room a title bar takes beside the title: the icon and three buttons.
    static constexpr int kTitleBarButtons = 150;
};
