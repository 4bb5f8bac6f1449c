#pragma once

#include <QDialog>

class QLabel;

// "About Ardan": the program's version, a notice and the analyzer's identity.
class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    CAboutDialog(const QString& versionLine, const QString& notice, const QString& deviceInformation,
                 QWidget* parent = nullptr);

    QString DeviceText() const;

private:
    QLabel* m_pDevice;
};
