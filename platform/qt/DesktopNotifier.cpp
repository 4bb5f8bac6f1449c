/*
 * Sends one notification per finished test through the Notify method over D-Bus, on the session
 * bus or on a named connection to the given address. It never waits for a reply.
 */
#include "platform/qt/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

#include "data/AppStrings.h"

DesktopNotifier::DesktopNotifier(QString busAddress) : m_strAddress(std::move(busAddress)) {}

void DesktopNotifier::TestEnded(const std::string& summary, const std::string& body) {
    // Since the name is derived from the address, connectToBus hands back the same named
    // connection on later calls instead of opening another.
    const QString name = "dravik-notify " + m_strAddress;
    QDBusConnection bus = m_strAddress.isEmpty() ? QDBusConnection::sessionBus()
                                                 : QDBusConnection::connectToBus(m_strAddress, name);
    if (!bus.isConnected()) {
        // A failed named connection stays registered under its name, so it is removed here and the
        // next test can try again.
        if (!m_strAddress.isEmpty()) QDBusConnection::disconnectFromBus(name);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    QVariantMap hints;
    hints["desktop-entry"] = QString("dravik");
    // The notification stays until the user has seen it: nobody may have
    // been at the screen when the test stopped.
    call << QString(AppStrings::kAppTitle) << 0u << QString("dravik") << QString::fromStdString(summary)
         << QString::fromStdString(body) << QStringList() << hints << 0;
    bus.asyncCall(call);
}
