/*
 * Moves numbers between edit boxes and values. It checks the text before converting it. On any
 * refusal it shows the message through the prompter, puts the focus on the box and selects its
 * text, and returns false so the caller can stop. Show writes floats with six significant digits
 * and doubles with fifteen. Range and IntRange check a value that Read has already produced.
 */
#include "dialogs/DataExchange.h"

#include <QLineEdit>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "data/FrameworkMessages.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"

namespace {

// The whole text, blanks around it allowed, must be one plain decimal
// number: a sign, digits and a decimal point; no exponent, no hexadecimal,
// no "inf" or "nan".
bool ParseDouble(const QString& text, double& value) {
    const std::string s = text.trimmed().toStdString();
    // A leading sign is skipped. "+" and "." have no digits and are refused, while "1." and "-.5"
    // are accepted.
    std::size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
    std::size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.' && !point) point = true;
        else return false;
    }
    if (digits == 0) return false;
    // strtod sees only text the loop has passed, so it cannot take an exponent or a hexadecimal
    // form.
    value = std::strtod(s.c_str(), nullptr);
    // A long enough run of digits overflows to infinity and is refused here.
    return std::isfinite(value);
}

}  // namespace

// Six digits show 0.1f as "0.1" rather than its full binary value.
void DataExchange::Show(QLineEdit* edit, float value) { edit->setText(QString::fromStdString(Format("%.6g", value))); }

void DataExchange::Show(QLineEdit* edit, double value) {
    edit->setText(QString::fromStdString(Format("%.15g", value)));
}

void DataExchange::Show(QLineEdit* edit, int value) { edit->setText(QString::number(value)); }

bool DataExchange::Fail(QLineEdit* edit, const std::string& message) {
    m_prompter.Message(message, Prompter::Icon::Exclamation);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool DataExchange::Read(QLineEdit* edit, float& value) {
    double v = 0;
    if (!ParseDouble(edit->text(), v)) return Fail(edit, FrameworkMessages::kEnterNumber);
    value = static_cast<float>(v);
    return true;
}

bool DataExchange::Read(QLineEdit* edit, double& value) {
    if (!ParseDouble(edit->text(), value)) return Fail(edit, FrameworkMessages::kEnterNumber);
    return true;
}

bool DataExchange::Read(QLineEdit* edit, int& value) {
    const std::string s = edit->text().trimmed().toStdString();
    char* end = nullptr;
    errno = 0;
    // Base 10 only; "12abc" leaves `end` on the 'a' and is refused, as is an empty box, while a
    // leading '+' is accepted.
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return Fail(edit, FrameworkMessages::kEnterInteger);
    value = static_cast<int>(v);
    return true;
}

bool DataExchange::Range(QLineEdit* edit, double value, double low, double high) {
    // "-0" is no number of a range that starts at 0.
    const bool negativeZero = value == 0 && std::signbit(value) && low >= 0;
    if (value >= low && value <= high && !negativeZero) return true;
    // The bounds go into the message with six significant digits.
    return Fail(edit, FillPlaceholders(FrameworkMessages::kNumberRange, Format("%.6g", low), Format("%.6g", high)));
}

bool DataExchange::IntRange(QLineEdit* edit, int value, int low, int high) {
    if (value >= low && value <= high) return true;
    return Fail(edit, FillPlaceholders(FrameworkMessages::kIntegerRange, std::to_string(low), std::to_string(high)));
}
