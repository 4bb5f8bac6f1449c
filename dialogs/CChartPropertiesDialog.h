#pragma once

#include <QDialog>
#include <map>
#include <string>

class DataExchange;
class Prompter;
class QCheckBox;
class QLineEdit;

// The chart's title, legend, gridlines, cutoff line and both ranges.
class CChartPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        bool showGridlines = true;
        bool showLegend = false;
        bool showCutoffLine = false;
        std::string title;
        double voltTop = 0, voltBottom = 0;
        float ampHrEnd = 0, ampHrStart = 0;
    };

    // While a test runs the cutoff line shows anyway: its box is disabled.
    CChartPropertiesDialog(const Values& values, bool testRunning, Prompter& prompter, QWidget* parent = nullptr);

    // The analyzer measures up to 50 V: the voltage range goes to 100 V.
    static constexpr double kMaxVolts = 100;
    static constexpr double kMaxAmpHours = 999;

    const Values& Result() const { return m_values; }
    void accept() override;

    QCheckBox* Gridlines() const { return m_pGridlines; }
    QCheckBox* Legend() const { return m_pLegend; }
    QCheckBox* CutoffLine() const { return m_pCutoff; }
    QLineEdit* Title() const { return m_pTitle; }
    QLineEdit* VoltTop() const { return m_pVoltTop; }
    QLineEdit* VoltBottom() const { return m_pVoltBottom; }
    QLineEdit* AmpHrEnd() const { return m_pAmpHrEnd; }
    QLineEdit* AmpHrStart() const { return m_pAmpHrStart; }

private:
    void Show(QLineEdit* edit, const char* format, double value);
    // The box's number, or `shown` when the box still holds what was shown;
    // false when it is refused.
    template <typename T>
    bool Read(DataExchange& dx, QLineEdit* edit, T shown, T& value, double high);

    Values m_values;
    std::map<QLineEdit*, QString> m_shown;
    Prompter& m_prompter;
    QCheckBox* m_pGridlines;
    QCheckBox* m_pLegend;
    QCheckBox* m_pCutoff;
    QLineEdit* m_pTitle;
    QLineEdit* m_pVoltTop;
    QLineEdit* m_pVoltBottom;
    QLineEdit* m_pAmpHrEnd;
    QLineEdit* m_pAmpHrStart;
};
