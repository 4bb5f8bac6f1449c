/*
 * Hands the command line's test values to a run once their cell count is in range, and prints
 * status news on standard error.
 */
#include "app/CliFrame.h"

#include "data/FrameworkMessages.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"

#include <iostream>

bool CliFrame::TransferTestSettings(TestSettings& settings) {
    // Cells outside 1 to 99, e.g. 0, give the window's range message and leave `settings`
    // unchanged.
    if (m_settings.cells < 1 || m_settings.cells > 99) {
        m_prompter.Message(FillPlaceholders(FrameworkMessages::kIntegerRange, "1", "99"), Prompter::Icon::Exclamation);
        return false;
    }
    settings = m_settings;
    return true;
}

void CliFrame::ShowStatus(const std::string& text) { std::cerr << "dravik-cli run: " << text << std::endl; }
