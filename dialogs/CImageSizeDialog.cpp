/*
 * Offers either the chart window's size or a width and height typed in. The two boxes start at the
 * window's size and are enabled only while the second radio button is checked. On OK the window
 * size is taken as it is, while typed values must lie from kSmallest to kLargest pixels each way.
 */
#include "dialogs/CImageSizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/DataExchange.h"

CImageSizeDialog::CImageSizeDialog(QSize windowSize, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_window(windowSize), m_size(windowSize), m_prompter(prompter) {
    setWindowTitle("Image Size");
    m_pWindow = new QRadioButton(QString("The chart &window's size, %1 x %2 pixels")
                                     .arg(windowSize.width())
                                     .arg(windowSize.height()));
    m_pChosen = new QRadioButton("&This size:");
    m_pWidth = new QLineEdit;
    m_pHeight = new QLineEdit;
    for (QLineEdit* edit : {m_pWidth, m_pHeight}) edit->setMaximumWidth(70);
    DataExchange::Show(m_pWidth, windowSize.width());
    DataExchange::Show(m_pHeight, windowSize.height());
    m_pWindow->setChecked(true);
    // follow runs once now, while the window button is checked, so the boxes start disabled. After
    // that it runs on every toggle of the chosen button.
    const auto follow = [this] {
        m_pWidth->setEnabled(m_pChosen->isChecked());
        m_pHeight->setEnabled(m_pChosen->isChecked());
    };
    follow();
    connect(m_pChosen, &QRadioButton::toggled, this, follow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImageSizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pWindow, 0, 0, 1, 4);
    layout->addWidget(m_pChosen, 1, 0);
    layout->addWidget(m_pWidth, 1, 1);
    layout->addWidget(new QLabel("x"), 1, 2);
    layout->addWidget(m_pHeight, 1, 3);
    layout->addWidget(buttons, 2, 0, 1, 4);
}

void CImageSizeDialog::accept() {
    if (m_pWindow->isChecked()) {
        // Choosing the window size skips the boxes, so whatever text is left in them is never
        // checked.
        m_size = m_window;
        QDialog::accept();
        return;
    }
    DataExchange dx(m_prompter);
    int width = 0, height = 0;
    // Width is checked before height. For example, a width of 40 is refused as below 50, and the
    // dialog stays open with m_size unchanged.
    if (!dx.Read(m_pWidth, width) || !dx.IntRange(m_pWidth, width, kSmallest, kLargest)) return;
    if (!dx.Read(m_pHeight, height) || !dx.IntRange(m_pHeight, height, kSmallest, kLargest)) return;
    m_size = QSize(width, height);
    QDialog::accept();
}
