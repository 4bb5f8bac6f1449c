/*
 * Shows a modal QMessageBox over the active window and maps the Prompter's icons and button sets
 * onto Qt's standard ones. The result is mapped back to a Prompter answer, and a box closed
 * without a listed button gets the most cautious answer of its set.
 */
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>

#include "data/AppStrings.h"

Prompter::Answer QtPrompter::Show(const std::string& text, Icon icon, Buttons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(AppStrings::kAppTitle);
    // The text is decoded as local 8-bit, not as UTF-8.
    box.setText(QString::fromLocal8Bit(text.c_str()));
    switch (icon) {
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
        // Any other result, such as Cancel or Escape, becomes No for Yes/No, Ok for Ok alone, and
        // Cancel for Yes/No/Cancel.
        default: return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}
