#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include "control/PowerInhibitor.h"

// Sleep held off through the login manager's inhibitor locks over D-Bus:
// "sleep", "idle" and the lid switch in mode "block", and "sleep" in mode
// "delay", which makes a sleep that comes anyway wait (PrepareForSleep)
// until the program has switched the load off. A lock lasts while its file
// descriptor is open.
class LogindPowerInhibitor : public QObject, public PowerInhibitor {
    Q_OBJECT
public:
    // An empty address means the system bus.
    explicit LogindPowerInhibitor(QString busAddress = {});
    ~LogindPowerInhibitor() override;

    bool Take(const std::string& reason, std::string& why) override;
    void Release() override;
    bool Holding() const { return m_lock.isValid(); }
    bool HoldingDelay() const { return m_delay.isValid(); }

private slots:
    void PrepareForSleep(bool start);

private:
    QString m_strAddress;
    QString m_strConnection;
    bool m_bListening = false;
    QDBusUnixFileDescriptor m_lock;
    QDBusUnixFileDescriptor m_delay;
};
