#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusUnixFileDescriptor>
#include <QThread>
#include <atomic>
#include <mutex>

#include "platform/unattended/LogindPowerInhibitor.h"
#include "tests/support/ChildProcess.h"

namespace {

// The login manager's inhibitor call as a private bus answers it: the lock
// is the write end of a pipe, released when every copy of it is closed.
class FakeLogin1 : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::mutex mutex;
    QStringList asked;
    int lockReadEnd = -1;
    bool lidRefused = false;  // as a policy that grants sleep but not the lid switch

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        if (lidRefused && what.contains("handle-lid-switch")) {
            sendErrorReply(QDBusError::AccessDenied, "Permission denied");
            return {};
        }
        int ends[2];
        if (pipe(ends) != 0) return {};
        QDBusUnixFileDescriptor lock(ends[1]);  // a copy: only the caller keeps one
        ::close(ends[1]);
        std::lock_guard hold(mutex);
        asked = {what, who, why, mode};
        lockReadEnd = ends[0];
        return lock;
    }
};

// Whether nobody holds the lock's write end any more.
bool Released(int readEnd) {
    pollfd p{readEnd, POLLIN, 1000};
    return poll(&p, 1, 1000) == 1 && (p.revents & POLLHUP);
}

class LidSwitch : public ::testing::TestWithParam<bool> {};

// Sleep, idle and the lid switch held off while the test runs; where the
// policy refuses the lid switch, sleep and idle still.
TEST_P(LidSwitch, TakesAndReleasesTheSleepLock) {
    const bool lidRefused = GetParam();
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    ChildProcess bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
    const QString address = QString::fromStdString(bus.ReadLine());
    ASSERT_FALSE(address.isEmpty());

    // The service answers from a thread of its own, as another process would.
    QThread service;
    FakeLogin1 login;
    login.lidRefused = lidRefused;
    login.moveToThread(&service);
    std::atomic<bool> ready{false};
    QObject::connect(&service, &QThread::started, &login, [&] {
        QDBusConnection connection = QDBusConnection::connectToBus(address, "fake-login1 " + address);
        connection.registerService("org.freedesktop.login1");
        connection.registerObject("/org/freedesktop/login1", &login, QDBusConnection::ExportAllSlots);
        ready = true;
    });
    service.start();
    while (!ready) QThread::msleep(10);

    LogindPowerInhibitor inhibitor(address);
    std::string why;
    ASSERT_TRUE(inhibitor.Take("A battery test is running", why)) << why;
    EXPECT_TRUE(inhibitor.Holding());
    int readEnd = -1;
    {
        std::lock_guard hold(login.mutex);
        EXPECT_EQ(login.asked, (QStringList{lidRefused ? "sleep:idle" : "sleep:idle:handle-lid-switch",
                                            "Fennmoor - Ardan", "A battery test is running", "block"}));
        readEnd = login.lockReadEnd;
    }
    ASSERT_GE(readEnd, 0);
    pollfd p{readEnd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);  // held
    inhibitor.Release();
    EXPECT_FALSE(inhibitor.Holding());
    EXPECT_TRUE(Released(readEnd));
    ::close(readEnd);

    service.quit();
    service.wait();
    bus.Signal(SIGTERM);
    bus.Wait();
}

INSTANTIATE_TEST_SUITE_P(Cases, LidSwitch, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "LidRefused" : "LidGranted"); });

// Where no login manager answers (a container, CI), Take says why and the
// test goes on without.
TEST(LogindPowerInhibitor, NoLoginManagerIsSaid) {
    LogindPowerInhibitor inhibitor("unix:path=/nonexistent/bus");
    std::string why;
    EXPECT_FALSE(inhibitor.Take("A battery test is running", why));
    EXPECT_EQ(why, "no system bus");
    EXPECT_FALSE(inhibitor.Holding());
}

}  // namespace

#include "PowerInhibitorTest.moc"
