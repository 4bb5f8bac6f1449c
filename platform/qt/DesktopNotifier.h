#pragma once

#include <QString>

#include "control/TestEndNotifier.h"

// Desktop notifications over D-Bus (org.freedesktop.Notifications), sent
// without waiting for an answer: where no service answers, nothing is said
// and nothing waits.
class DesktopNotifier : public TestEndNotifier {
public:
    // An empty address means the session bus.
    explicit DesktopNotifier(QString busAddress = {});

    void TestEnded(const std::string& summary, const std::string& body) override;

private:
    QString m_strAddress;
};
