/*
 * Holds a logind inhibitor lock against sleep and idle by calling the login manager's Inhibit
 * method over D-Bus and keeping the file descriptor it returns. The lock lasts while m_lock holds
 * a valid descriptor, and Release drops it. Take does nothing while a lock is held and reports
 * failures through why.
 */
#include "platform/LogindPowerInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include "data/AppStrings.h"

namespace {

// The blocking wait for Inhibit's reply, so a login manager that does not answer costs at most
// three seconds.
constexpr int kAnswerWaitMs = 3000;

}  // namespace

LogindPowerInhibitor::LogindPowerInhibitor(QString busAddress) : m_strAddress(std::move(busAddress)) {}

bool LogindPowerInhibitor::Take(const std::string& reason, std::string& why) {
    if (m_lock.isValid()) return true;
    // An empty address uses the system bus; any other address opens a named connection to that
    // bus.
    QDBusConnection bus = m_strAddress.isEmpty() ? QDBusConnection::systemBus()
                                                 : QDBusConnection::connectToBus(m_strAddress, "dravik-inhibit");
    if (!bus.isConnected()) {
        why = "no system bus";
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", "Inhibit");
    // Inhibit takes what to inhibit, who asks, why, and the mode.
    call << QString("sleep:idle") << QString(AppStrings::kAppTitle) << QString::fromStdString(reason)
         << QString("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerWaitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        why = reply.errorMessage().isEmpty() ? "no login manager answered" : reply.errorMessage().toStdString();
        return false;
    }
    // The first reply argument should be the lock descriptor; anything else converts to an invalid
    // descriptor, which the check below catches.
    m_lock = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    if (!m_lock.isValid()) {
        why = "the login manager gave no lock";
        return false;
    }
    return true;
}

// Dropping the held descriptor lets it close, and logind ends the lock when it is closed.
void LogindPowerInhibitor::Release() { m_lock = QDBusUnixFileDescriptor(); }
