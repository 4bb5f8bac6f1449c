#pragma once

#include <optional>

#include "dialogs/ModalDialogs.h"

// Dialogs that answer from a script: each optional holds what OK confirms;
// empty means Cancel.
class ScriptedModalDialogs : public ModalDialogs {
public:
    int previousTest = 1056;
    std::optional<CPreferencesDialog::Values> preferences;
    CPreferencesDialog::Values preferencesShown;
    std::optional<float> calibrateFahrenheit;
    float shownCelsius = 0, shownFahrenheit = 0;
    std::optional<int> labOffset;
    std::string aboutVersion, aboutDevice;

    int RunPreviousTest(QWidget*) override { return previousTest; }
    bool RunPreferences(QWidget*, CPreferencesDialog::Values& values) override {
        preferencesShown = values;
        if (!preferences) return false;
        values = *preferences;
        return true;
    }
    bool RunCalibrateTemp(QWidget*, float& celsius, float& fahrenheit) override {
        shownCelsius = celsius;
        shownFahrenheit = fahrenheit;
        if (!calibrateFahrenheit) return false;
        fahrenheit = *calibrateFahrenheit;
        celsius = (fahrenheit - 32) * 0.5555556f;
        return true;
    }
    bool RunLabCalibrate(QWidget*, int& offset) override {
        if (!labOffset) return false;
        offset = *labOffset;
        return true;
    }
    void RunAbout(QWidget*, const std::string& version, const std::string&, const std::string& device) override {
        aboutVersion = version;
        aboutDevice = device;
    }
};
