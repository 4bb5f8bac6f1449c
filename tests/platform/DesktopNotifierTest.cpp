/*
 * Starts a private D-Bus session daemon as a child process and aims a DesktopNotifier at its
 * address. A fake notification service, exported from a thread of its own over a second
 * connection, records the arguments of each Notify call under a mutex. The test polls with
 * WaitFor, pumping Qt events, until that record appears. It also checks that a call with nobody
 * answering returns within a second, and that an unreachable bus address is borne without failing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/qt/DesktopNotifier.h"
#include "tests/support/ChildProcess.h"

namespace {

// The desktop's notification service as a private bus answers it.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Notify runs on the service thread while the test reads asked and expires from the main
    // thread, so both sides take this lock.
    std::mutex mutex;
    // The Notify arguments flattened to strings, actions as their count and hints as the
    // desktop-entry value alone, so that one QStringList comparison checks the whole call.
    QStringList asked;
    // Stays -1 until a call arrives; the test expects the caller to send 0.
    int expires = -1;

public slots:
    // Exported as a D-Bus method by ExportAllSlots; the 7 returned is the id the caller gets back.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout) {
        std::lock_guard hold(mutex);
        asked = {app, QString::number(replaces), icon, summary, body, QString::number(actions.size()),
                 hints.value("desktop-entry").toString()};
        expires = timeout;
        return 7;
    }
};

struct Bus {
    // --print-address=1 makes the daemon write its address to standard output, and --nofork keeps
    // it the direct child, so the constructor can block on the first line and the destructor can
    // stop it.
    Bus() : daemon({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}) {
        address = QString::fromStdString(daemon.ReadLine());
    }
    ~Bus() {
        // SIGTERM and then Wait, so that the daemon does not outlive the test.
        daemon.Signal(SIGTERM);
        daemon.Wait();
    }
    ChildProcess daemon;
    QString address;
};

// Checks done every 10 ms for up to 5 seconds, processing Qt events between looks so that D-Bus
// traffic for this thread is delivered; returns false on timeout.
bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

TEST(DesktopNotifier, TellsTheNotificationServiceAndWaitsForNothing) {
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    // The QDBus calls and processEvents need a QCoreApplication; argc and argv are locals that
    // outlive it, as Qt requires.
    QCoreApplication app(argc, argv);
    Bus bus;
    ASSERT_FALSE(bus.address.isEmpty());

    // Nobody answers on the bus yet: nothing is said, and nothing hangs.
    DesktopNotifier notifier(bus.address);
    const auto before = std::chrono::steady_clock::now();
    notifier.TestEnded("Test Pack stopped", "0.90 Ah, 10.8 Wh. It reached its cutoff voltage.");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));

    // The service answers from a thread of its own, as another process would.
    QThread service;
    FakeNotifications notifications;
    notifications.moveToThread(&service);
    std::atomic<bool> ready{false};
    // The lambda's context object was moved to the service thread, so it runs there once the
    // thread starts and the connection is made from that thread.
    QObject::connect(&service, &QThread::started, &notifications, [&] {
        // A connection of its own, named apart, so that the service is a separate client of the
        // bus from the notifier.
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address, "fake-notifications");
        connection.registerService("org.freedesktop.Notifications");
        connection.registerObject("/org/freedesktop/Notifications", &notifications, QDBusConnection::ExportAllSlots);
        // Atomic because it is set on the service thread and read by WaitFor on the main thread.
        ready = true;
    });
    service.start();
    ASSERT_TRUE(WaitFor([&] { return ready.load(); }));

    notifier.TestEnded("Test Pack stopped", "0.90 Ah, 10.8 Wh. It reached its cutoff voltage.");
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard hold(notifications.mutex);
        return !notifications.asked.isEmpty();
    }));
    {
        std::lock_guard hold(notifications.mutex);
        // Order as Notify fills asked: app, replaced id, icon, summary, body, action count,
        // desktop entry.
        EXPECT_EQ(notifications.asked, (QStringList{"Fennmoor - Ardan", "0", "dravik", "Test Pack stopped",
                                                    "0.90 Ah, 10.8 Wh. It reached its cutoff voltage.", "0",
                                                    "dravik"}));
        EXPECT_EQ(notifications.expires, 0);  // stays until seen
    }
    // notifications is declared after service and so is destroyed first; the thread must stop
    // before that.
    service.quit();
    service.wait();

    // No bus at all: nothing said either.
    DesktopNotifier nowhere("unix:path=/nonexistent/bus");
    // Only that the call returns is checked.
    nowhere.TestEnded("Test Pack stopped", "");
}

}  // namespace

#include "DesktopNotifierTest.moc"
