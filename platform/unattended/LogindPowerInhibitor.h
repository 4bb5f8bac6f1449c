#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

#include "control/PowerInhibitor.h"

// Sleep held off through the login manager's inhibitor lock over D-Bus
// ("sleep" and "idle", mode "block"): the lock lasts while its file
// descriptor is open.
class LogindPowerInhibitor : public PowerInhibitor {
public:
    // An empty address means the system bus.
    explicit LogindPowerInhibitor(QString busAddress = {});

    bool Take(const std::string& reason, std::string& why) override;
    void Release() override;
    bool Holding() const { return m_lock.isValid(); }

private:
    QString m_strAddress;
    QDBusUnixFileDescriptor m_lock;
};
