/*
 * Runs each of ModalDialogs' dialogs as a real Qt dialog, modally through exec, on the stack of
 * the call. Each in-out argument is written back only when the dialog is accepted, so a cancel
 * leaves the caller's values as they were. The print functions work on the QPrinter passed in, so
 * that changes made in them carry over to later prints.
 */
#include "mainwnd/QtModalDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "dialogs/CAboutDialog.h"
#include "dialogs/CCalibrateTempDialog.h"
#include "dialogs/CImageSizeDialog.h"
#include "dialogs/CLabCalibrateDialog.h"
#include "dialogs/CPreviousTestDialog.h"
#include "labels/CChooseLabelsDialog.h"
#include "labels/PrinterLabelJob.h"

int QtModalDialogs::RunPreviousTest(QWidget* parent) {
    CPreviousTestDialog dialog(parent);
    const int result = dialog.exec();
    // A rejected dialog becomes 2; any other result is passed on as the dialog's own identifier.
    return result == QDialog::Rejected ? 2 : result;
}

bool QtModalDialogs::RunPreferences(QWidget* parent, CPreferencesDialog::Values& values) {
    CPreferencesDialog dialog(values, m_prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Written only on OK; on cancel the caller's values stay unchanged.
    values = dialog.Result();
    return true;
}

bool QtModalDialogs::RunCalibrateTemp(QWidget* parent, float& celsius, float& fahrenheit) {
    CCalibrateTempDialog dialog(celsius, fahrenheit, m_prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    celsius = dialog.Celsius();
    fahrenheit = dialog.Fahrenheit();
    return true;
}

bool QtModalDialogs::RunLabCalibrate(QWidget* parent, int& offset) {
    CLabCalibrateDialog dialog(offset, m_prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    offset = dialog.Offset();
    return true;
}

void QtModalDialogs::RunAbout(QWidget* parent, const std::string& versionLine, const std::string& notice,
                              const std::string& deviceInformation) {
    // The strings are read in the local 8-bit encoding.
    CAboutDialog dialog(QString::fromLocal8Bit(versionLine.c_str()), QString::fromLocal8Bit(notice.c_str()),
                        QString::fromLocal8Bit(deviceInformation.c_str()), parent);
    dialog.exec();
}

bool QtModalDialogs::RunChartProperties(QWidget* parent, CChartPropertiesDialog::Values& values, bool testRunning) {
    CChartPropertiesDialog dialog(values, testRunning, m_prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Result();
    return true;
}

void QtModalDialogs::RunChooseLabels(QWidget* parent, const std::string& folder, QPrinter& printer) {
    // The factory makes a new label job on `printer` each time it is called. It captures the
    // printer by reference, which holds because exec blocks until the dialog is gone.
    CChooseLabelsDialog dialog(
        folder, m_prompter, m_files, [&printer, parent] { return std::make_unique<PrinterLabelJob>(printer, true, parent); },
        parent);
    dialog.exec();
}

bool QtModalDialogs::RunPrintDialog(QWidget* parent, QPrinter& printer) {
    // A page range is chosen for one print only.
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(&printer, parent);
    // Only a page range can be chosen, never a selection or the current page.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void QtModalDialogs::RunPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    // Reset as for printing, so a range left from an earlier print does not limit the preview.
    printer.setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog preview(&printer, parent);
    // `paint` runs whenever the preview asks for pages again, and capturing it by reference holds
    // only while exec runs.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&paint](QPrinter* p) { paint(*p); });
    preview.exec();
}

void QtModalDialogs::RunPrintSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

bool QtModalDialogs::RunImageSize(QWidget* parent, QSize windowSize, QSize& size) {
    CImageSizeDialog dialog(windowSize, m_prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Unchanged when cancelled.
    size = dialog.Size();
    return true;
}
