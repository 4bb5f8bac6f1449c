/*
 * Edits the current drive offset in a box paired with an up-down control set to -100 to 100. OK
 * reads the box, refuses values outside that range, and only then stores the offset that Offset
 * returns.
 */
#include "dialogs/CLabCalibrateDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/DataExchange.h"
#include "dialogs/UpDownControl.h"

CLabCalibrateDialog::CLabCalibrateDialog(int offset, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_nOffset(offset), m_prompter(prompter) {
    setWindowTitle("Lab Calibrate");
    m_pEdit = new QLineEdit;
    m_pEdit->setMaximumWidth(60);
    m_pUpDown = new UpDownControl;
    m_pUpDown->SetBuddy(m_pEdit);
    m_pUpDown->SetRange(-100, 100);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Current Drive Offset (mA):"));
    row->addWidget(m_pEdit);
    row->addWidget(m_pUpDown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    DataExchange::Show(m_pEdit, m_nOffset);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLabCalibrateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CLabCalibrateDialog::accept() {
    DataExchange dx(m_prompter);
    int offset = 0;
    // Text typed straight into the box is checked here against the same -100 to 100 given to the
    // up-down control. A refusal keeps the dialog open and the old offset.
    if (!dx.Read(m_pEdit, offset) || !dx.IntRange(m_pEdit, offset, -100, 100)) return;
    m_nOffset = offset;
    QDialog::accept();
}
