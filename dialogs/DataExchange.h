#pragma once

#include <string>

class Prompter;
class QLineEdit;

// Moves numbers between edit boxes and values as the dialogs' data exchange
// does: showing a float in the general format, reading back plain decimal
// numbers only, and refusing anything else or a value out of range with the
// standard message, the focus back on the box.
class DataExchange {
public:
    explicit DataExchange(Prompter& prompter) : m_prompter(prompter) {}

    static void Show(QLineEdit* edit, float value);
    static void Show(QLineEdit* edit, double value);
    static void Show(QLineEdit* edit, int value);

    bool Read(QLineEdit* edit, float& value);
    bool Read(QLineEdit* edit, double& value);
    bool Read(QLineEdit* edit, int& value);
    bool Range(QLineEdit* edit, double value, double low, double high);
    bool IntRange(QLineEdit* edit, int value, int low, int high);

private:
    bool Fail(QLineEdit* edit, const std::string& message);

    Prompter& m_prompter;
};
