/*
 * Declares the ModalDialogs implementation that shows the real dialogs. The Prompter is held by
 * reference and handed to each dialog that reads typed numbers, so it must outlive this object.
 */
#pragma once

#include "dialogs/ModalDialogs.h"

class Prompter;

// The dialogs themselves, run modally.
class QtModalDialogs : public ModalDialogs {
public:
    explicit QtModalDialogs(Prompter& prompter) : m_prompter(prompter) {}

    int RunPreviousTest(QWidget* parent) override;
    bool RunPreferences(QWidget* parent, CPreferencesDialog::Values& values) override;
    bool RunCalibrateTemp(QWidget* parent, float& celsius, float& fahrenheit) override;
    bool RunLabCalibrate(QWidget* parent, int& offset) override;
    void RunAbout(QWidget* parent, const std::string& versionLine, const std::string& notice,
                  const std::string& deviceInformation) override;

private:
    Prompter& m_prompter;
};
