/*
 * Declares the temperature calibration dialog. The constructor takes both readings, accept stores
 * new ones only when valid, and Celsius and Fahrenheit return the stored pair.
 */
#pragma once

#include <QDialog>

class Prompter;
class QLineEdit;

// The present temperature of the battery probe, in both scales kept in step.
class CCalibrateTempDialog : public QDialog {
    Q_OBJECT
public:
    CCalibrateTempDialog(float celsius, float fahrenheit, Prompter& prompter, QWidget* parent = nullptr);

    float Celsius() const { return m_fCelsius; }
    float Fahrenheit() const { return m_fFahrenheit; }
    void accept() override;

    QLineEdit* CelsiusEdit() const { return m_pCelsius; }
    QLineEdit* FahrenheitEdit() const { return m_pFahrenheit; }

private:
    void OnCelsiusChanged();
    void OnFahrenheitChanged();

    float m_fCelsius;
    float m_fFahrenheit;
    // True while one box is being rewritten from the other, so that the rewrite does not echo
    // back.
    bool m_bUpdating = false;
    Prompter& m_prompter;
    QLineEdit* m_pCelsius;
    QLineEdit* m_pFahrenheit;
};
