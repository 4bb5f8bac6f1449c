#pragma once

#include <string>

#include "dialogs/CPreferencesDialog.h"

class QWidget;

// The program's modal dialogs as its commands run them; tests give scripted
// answers instead.
class ModalDialogs {
public:
    virtual ~ModalDialogs() = default;

    // One of CPreviousTestDialog's identifiers, or 2 (Cancel).
    virtual int RunPreviousTest(QWidget* parent) = 0;
    // True on OK, with `values` changed to what was confirmed.
    virtual bool RunPreferences(QWidget* parent, CPreferencesDialog::Values& values) = 0;
    virtual bool RunCalibrateTemp(QWidget* parent, float& celsius, float& fahrenheit) = 0;
    virtual bool RunLabCalibrate(QWidget* parent, int& offset) = 0;
    virtual void RunAbout(QWidget* parent, const std::string& versionLine, const std::string& notice,
                          const std::string& deviceInformation) = 0;
};
