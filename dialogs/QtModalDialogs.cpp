/*
 * Runs each dialog on the stack with exec. Values are copied back into the caller's references
 * only when the dialog is accepted, so Cancel leaves them as they were. The previous-test dialog's
 * own identifiers pass straight through.
 */
#include "dialogs/QtModalDialogs.h"

#include "dialogs/CAboutDialog.h"
#include "dialogs/CCalibrateTempDialog.h"
#include "dialogs/CLabCalibrateDialog.h"
#include "dialogs/CPreviousTestDialog.h"

int QtModalDialogs::RunPreviousTest(QWidget* parent) {
    CPreviousTestDialog dialog(parent);
    const int result = dialog.exec();
    // Rejected, from Esc or the close box, is 0 in QDialog and becomes 2, the Cancel code that
    // ModalDialogs promises.
    return result == QDialog::Rejected ? 2 : result;
}

bool QtModalDialogs::RunPreferences(QWidget* parent, CPreferencesDialog::Values& values) {
    // The dialog edits its own copy; `values` changes only after Accepted.
    CPreferencesDialog dialog(values, m_prompter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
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
    // The three texts are decoded from the local 8-bit encoding.
    CAboutDialog dialog(QString::fromLocal8Bit(versionLine.c_str()), QString::fromLocal8Bit(notice.c_str()),
                        QString::fromLocal8Bit(deviceInformation.c_str()), parent);
    dialog.exec();
}
