#pragma once

#include <QSize>
#include <functional>
#include <string>

#include "dialogs/CChartPropertiesDialog.h"
#include "dialogs/CPreferencesDialog.h"

class QPrinter;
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
    virtual bool RunChartProperties(QWidget* parent, CChartPropertiesDialog::Values& values, bool testRunning) = 0;
    // The label selection dialog, which prints by itself; it starts in `folder`.
    virtual void RunChooseLabels(QWidget* parent, const std::string& folder, QPrinter& printer) = 0;
    // The standard print dialog; false when cancelled.
    virtual bool RunPrintDialog(QWidget* parent, QPrinter& printer) = 0;
    virtual void RunPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
    virtual void RunPrintSetup(QWidget* parent, QPrinter& printer) = 0;
    // The size of an exported chart image, starting from the chart window's;
    // false when cancelled.
    virtual bool RunImageSize(QWidget* parent, QSize windowSize, QSize& size) = 0;
};
