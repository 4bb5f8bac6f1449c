/*
 * Stands in for the application's modal dialogs in tests, driven by public fields set before the
 * code under test opens a dialog. Dialogs that edit values by reference first copy what the caller
 * passed into a shown field where one exists. They then either return false and leave the caller's
 * values alone, or write the scripted answer back and return true. Print preview calls its paint
 * callback so drawing code still runs.
 */
#pragma once

#include <optional>

#include "mainwnd/ModalDialogs.h"

// Dialogs that answer from a script: each optional holds what OK confirms;
// empty means Cancel.
class ScriptedModalDialogs : public ModalDialogs {
public:
    int previousTest = 1056;
    std::optional<CPreferencesDialog::Values> preferences;
    // The shown fields keep what the code under test offered, so a test can check them after the
    // call.
    CPreferencesDialog::Values preferencesShown;
    std::optional<float> calibrateFahrenheit;
    float shownCelsius = 0, shownFahrenheit = 0;
    std::optional<int> labOffset;
    std::string aboutVersion, aboutDevice;
    std::optional<CChartPropertiesDialog::Values> chartProperties;
    CChartPropertiesDialog::Values chartPropertiesShown;
    bool chartPropertiesRunning = false;
    std::string labelsFolder;
    bool print = false;
    int previews = 0;
    std::optional<QSize> imageSize;  // empty: the window's own
    // Checked before imageSize, so setting it means Cancel whatever imageSize holds.
    bool imageSizeCancelled = false;
    QSize imageWindowSize;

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
        // Celsius is derived from the scripted Fahrenheit rather than scripted itself, using a
        // factor of about 5/9; for example, 212 gives (212 - 32) * 0.5555556, about 100.
        celsius = (fahrenheit - 32) * 0.5555556f;
        return true;
    }
    bool RunLabCalibrate(QWidget*, int& offset) override {
        // Unlike the other editing dialogs, this one records nothing shown, and on Cancel the
        // offset stays as the caller passed it.
        if (!labOffset) return false;
        offset = *labOffset;
        return true;
    }
    void RunAbout(QWidget*, const std::string& version, const std::string&, const std::string& device) override {
        aboutVersion = version;
        aboutDevice = device;
    }
    bool RunChartProperties(QWidget*, CChartPropertiesDialog::Values& values, bool running) override {
        chartPropertiesShown = values;
        chartPropertiesRunning = running;
        if (!chartProperties) return false;
        values = *chartProperties;
        return true;
    }
    void RunChooseLabels(QWidget*, const std::string& folder, QPrinter&) override { labelsFolder = folder; }
    bool RunPrintDialog(QWidget*, QPrinter&) override { return print; }
    void RunPrintPreview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        ++previews;
        // The paint callback runs once, at once, on the caller's own printer, and previews counts
        // how many times this happened.
        paint(printer);
    }
    void RunPrintSetup(QWidget*, QPrinter&) override {}
    bool RunImageSize(QWidget*, QSize windowSize, QSize& size) override {
        imageWindowSize = windowSize;
        if (imageSizeCancelled) return false;
        size = imageSize.value_or(windowSize);
        return true;
    }
};
