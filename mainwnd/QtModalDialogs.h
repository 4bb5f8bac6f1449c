/*
 * Declares the ModalDialogs implementation that runs each dialog modally, holding references to a
 * Prompter and a FileDialogs object given at construction.
 */
#pragma once

#include "mainwnd/ModalDialogs.h"

class FileDialogs;
class Prompter;

// The dialogs themselves, run modally.
class QtModalDialogs : public ModalDialogs {
public:
    // Both are kept as references, not copies, so the prompter and the file dialogs must outlive
    // this object.
    QtModalDialogs(Prompter& prompter, FileDialogs& files) : m_prompter(prompter), m_files(files) {}

    // This entry point returns an int, while the other Run methods return a bool or nothing;
    // values the caller wants back are passed by non-const reference.
    int RunPreviousTest(QWidget* parent) override;
    bool RunPreferences(QWidget* parent, CPreferencesDialog::Values& values) override;
    bool RunCalibrateTemp(QWidget* parent, float& celsius, float& fahrenheit) override;
    bool RunLabCalibrate(QWidget* parent, int& offset) override;
    void RunAbout(QWidget* parent, const std::string& versionLine, const std::string& notice,
                  const std::string& deviceInformation) override;
    bool RunChartProperties(QWidget* parent, CChartPropertiesDialog::Values& values, bool testRunning) override;
    void RunChooseLabels(QWidget* parent, const std::string& folder, QPrinter& printer) override;
    bool RunPrintDialog(QWidget* parent, QPrinter& printer) override;
    void RunPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
    void RunPrintSetup(QWidget* parent, QPrinter& printer) override;
    bool RunImageSize(QWidget* parent, QSize windowSize, QSize& size) override;

private:
    Prompter& m_prompter;
    FileDialogs& m_files;
};
