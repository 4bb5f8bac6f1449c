#pragma once

#include <QDialog>

class QPushButton;

// What to do with the test already on the chart: each button ends the
// dialog with its own identifier; Esc or the close box with Cancel.
class CPreviousTestDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDiscard = 1054;
    static constexpr int kSave = 1055;
    static constexpr int kAdd = 1056;

    explicit CPreviousTestDialog(QWidget* parent = nullptr);

    QPushButton* Button(int id) const;

private:
    QPushButton* m_pDiscard;
    QPushButton* m_pSave;
    QPushButton* m_pAdd;
};
