/*
 * Lays out the About box on a grid. The icon spans the first two rows on the left, the version
 * line and notice fill the two columns beside it, and the device information sits next to its
 * caption in row three, where it can be selected with the mouse.
 */
#include "dialogs/CAboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

CAboutDialog::CAboutDialog(const QString& versionLine, const QString& notice, const QString& deviceInformation,
                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("About Ardan");
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel;
    icon->setPixmap(QIcon(":/icons/dravik.svg").pixmap(48, 48));
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(versionLine), 0, 1, 1, 2);
    layout->addWidget(new QLabel(notice), 1, 1, 1, 2);
    layout->addWidget(new QLabel("Ardan Device:"), 2, 1, Qt::AlignTop);
    m_pDevice = new QLabel(deviceInformation);
    m_pDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pDevice, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 3, 0, 1, 3);
}

// The device information exactly as the constructor received it, read back from the label.
QString CAboutDialog::DeviceText() const { return m_pDevice->text(); }
