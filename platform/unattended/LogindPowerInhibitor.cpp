#include "platform/unattended/LogindPowerInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include "data/AppStrings.h"

namespace {

constexpr int kAnswerWaitMs = 3000;

}  // namespace

LogindPowerInhibitor::LogindPowerInhibitor(QString busAddress) : m_strAddress(std::move(busAddress)) {}

bool LogindPowerInhibitor::Take(const std::string& reason, std::string& why) {
    if (m_lock.isValid()) return true;
    // A bus of its own address is a connection named after it; one that
    // failed is let go, so that a later try connects afresh.
    const QString name = "dravik-inhibit " + m_strAddress;
    QDBusConnection bus = m_strAddress.isEmpty() ? QDBusConnection::systemBus()
                                                 : QDBusConnection::connectToBus(m_strAddress, name);
    if (!bus.isConnected()) {
        if (!m_strAddress.isEmpty()) QDBusConnection::disconnectFromBus(name);
        why = "no system bus";
        return false;
    }
    const auto inhibit = [&](const QString& what) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                           "org.freedesktop.login1.Manager", "Inhibit");
        call << what << QString(AppStrings::kAppTitle) << QString::fromStdString(reason) << QString("block");
        return bus.call(call, QDBus::Block, kAnswerWaitMs);
    };
    // A closed lid suspends a laptop whatever holds sleep off, unless the lid
    // switch is held too; where that is not granted, sleep and idle alone.
    QDBusMessage reply = inhibit("sleep:idle:handle-lid-switch");
    if (reply.type() == QDBusMessage::ErrorMessage) reply = inhibit("sleep:idle");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        why = reply.errorMessage().isEmpty() ? "no login manager answered" : reply.errorMessage().toStdString();
        return false;
    }
    m_lock = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    if (!m_lock.isValid()) {
        why = "the login manager gave no lock";
        return false;
    }
    return true;
}

void LogindPowerInhibitor::Release() { m_lock = QDBusUnixFileDescriptor(); }
