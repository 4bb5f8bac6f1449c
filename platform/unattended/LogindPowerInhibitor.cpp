#include "platform/unattended/LogindPowerInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include "data/AppStrings.h"

namespace {

constexpr int kAnswerWaitMs = 3000;
const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";

QDBusConnection Bus(const QString& address, const QString& name) {
    return address.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection::connectToBus(address, name);
}

}  // namespace

LogindPowerInhibitor::LogindPowerInhibitor(QString busAddress)
    : m_strAddress(std::move(busAddress)), m_strConnection("dravik-inhibit " + m_strAddress) {}

LogindPowerInhibitor::~LogindPowerInhibitor() {
    if (m_bListening)
        Bus(m_strAddress, m_strConnection)
            .disconnect(kService, kPath, kManager, "PrepareForSleep", this, SLOT(PrepareForSleep(bool)));
}

bool LogindPowerInhibitor::Take(const std::string& reason, std::string& why) {
    if (m_lock.isValid()) return true;
    // A bus of its own address is a connection named after it; one that
    // failed is let go, so that a later try connects afresh.
    QDBusConnection bus = Bus(m_strAddress, m_strConnection);
    if (!bus.isConnected()) {
        if (!m_strAddress.isEmpty()) QDBusConnection::disconnectFromBus(m_strConnection);
        why = "no system bus";
        return false;
    }
    const auto inhibit = [&](const QString& what, const QString& mode) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, "Inhibit");
        call << what << QString(AppStrings::kAppTitle) << QString::fromStdString(reason) << mode;
        return bus.call(call, QDBus::Block, kAnswerWaitMs);
    };
    // A closed lid suspends a laptop whatever holds sleep off, unless the lid
    // switch is held too; where that is not granted, sleep and idle alone.
    QDBusMessage reply = inhibit("sleep:idle:handle-lid-switch", "block");
    if (reply.type() == QDBusMessage::ErrorMessage) reply = inhibit("sleep:idle", "block");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        why = reply.errorMessage().isEmpty() ? "no login manager answered" : reply.errorMessage().toStdString();
        return false;
    }
    m_lock = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    if (!m_lock.isValid()) {
        why = "the login manager gave no lock";
        return false;
    }
    // Sleep that comes all the same (forced, a critical battery, a lock
    // ignored) is announced, and waits for the delay lock to go.
    if (!m_bListening)
        m_bListening = bus.connect(kService, kPath, kManager, "PrepareForSleep", this, SLOT(PrepareForSleep(bool)));
    const QDBusMessage delay = inhibit("sleep", "delay");
    if (delay.type() == QDBusMessage::ReplyMessage && !delay.arguments().isEmpty())
        m_delay = delay.arguments().first().value<QDBusUnixFileDescriptor>();
    return true;
}

void LogindPowerInhibitor::Release() {
    m_lock = QDBusUnixFileDescriptor();
    m_delay = QDBusUnixFileDescriptor();
}

void LogindPowerInhibitor::PrepareForSleep(bool start) { SleepAnnounced(start); }
