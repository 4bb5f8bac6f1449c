#pragma once

#include <QValidator>

// Keeps an edit's text within a number of bytes of the 8-bit text the
// program stores (a line of the test file holds 1023): typed or pasted text
// beyond it is cut where a character ends, never inside one.
class ByteLimitValidator : public QValidator {
public:
    ByteLimitValidator(int bytes, QObject* parent) : QValidator(parent), m_nBytes(bytes) {}
    State validate(QString& input, int& pos) const override;

private:
    int m_nBytes;
};
