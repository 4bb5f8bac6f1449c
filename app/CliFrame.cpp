#include "app/CliFrame.h"

#include "data/FrameworkMessages.h"
#include "data/Prompter.h"

bool CliFrame::TransferTestSettings(TestSettings& settings) {
    if (m_settings.cells < 1 || m_settings.cells > 99) {
        std::string text = FrameworkMessages::kIntegerRange;
        text.replace(text.find("%1"), 2, "1");
        text.replace(text.find("%2"), 2, "99");
        m_prompter.Message(text, Prompter::Icon::Exclamation);
        return false;
    }
    settings = m_settings;
    return true;
}
