/*
 * Declares the preferences dialog and the Values record it edits. The dialog takes a copy of
 * Values, and Result returns that copy as accept last wrote it. The accessors hand out the
 * controls so that callers can drive them directly.
 */
#pragma once

#include <QDialog>

class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The program's preferences: temperature units, window placement, the
// battery temperature limit, black-and-white printing and the word when a
// test stops by itself.
class CPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        int temperatureUnits = -1;  // 0 Fahrenheit, 1 Celsius
        bool saveWindowPlacement = false;
        bool stopAtTemperature = false;
        float temperatureLimit = 0;
        bool monochrome = false;
        bool notifyTestEnd = true;
        // Only read: without a probe the stop controls are disabled, and accept copies the field
        // through unchanged.
        bool probePresent = false;
    };

    CPreferencesDialog(const Values& values, Prompter& prompter, QWidget* parent = nullptr);

    const Values& Result() const { return m_values; }
    void accept() override;

    QRadioButton* Fahrenheit() const { return m_pFahrenheit; }
    QRadioButton* Celsius() const { return m_pCelsius; }
    QCheckBox* StopAtTemperature() const { return m_pStop; }
    QLineEdit* Limit() const { return m_pLimit; }
    QLabel* Degrees() const { return m_pDeg; }
    QCheckBox* NotifyTestEnd() const { return m_pNotify; }

private:
    void OnUnit(bool fahrenheit);

    Values m_values;
    Prompter& m_prompter;
    // The unit the limit's text is in now, so that OnUnit converts only on a real change.
    bool m_bLimitInFahrenheit;
    QRadioButton* m_pFahrenheit;
    QRadioButton* m_pCelsius;
    QCheckBox* m_pSaveWindow;
    QCheckBox* m_pStop;
    QLineEdit* m_pLimit;
    QLabel* m_pDeg;
    QCheckBox* m_pMonochrome;
    QCheckBox* m_pNotify;
};
