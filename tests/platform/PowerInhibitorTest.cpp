#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/unattended/LogindPowerInhibitor.h"
#include "tests/support/ChildProcess.h"

namespace {

// The login manager's inhibitor call as a private bus answers it: each lock
// is the write end of a pipe, released when every copy of it is closed.
class FakeLogin1 : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Lock {
        QStringList asked;  // what, who, why, mode
        int readEnd;
    };
    std::mutex mutex;
    std::vector<Lock> locks;
    bool lidRefused = false;  // as a policy that grants sleep but not the lid switch
    QString address;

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
        locks.push_back({{what, who, why, mode}, ends[0]});
        return lock;
    }

public:
    // Sleep on its way (true) or over (false), as the login manager says it.
    void AnnounceSleep(bool start) {
        QDBusMessage signal =
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << start;
        QDBusConnection(Name()).send(signal);
    }
    QString Name() const { return "fake-login1 " + address; }
};

// Whether nobody holds the lock's write end any more, waiting `ms` for it.
bool Released(int readEnd, int ms = 1000) {
    pollfd p{readEnd, POLLIN, 0};
    return poll(&p, 1, ms) == 1 && (p.revents & POLLHUP);
}

// A private bus with the fake login manager on it, answering from a thread
// of its own as another process would.
class PrivateLogin : public ::testing::Test {
protected:
    void StartLogin(bool lidRefused = false) {
        const QString address = QString::fromStdString(bus->ReadLine());
        ASSERT_FALSE(address.isEmpty());
        login.address = address;
        login.lidRefused = lidRefused;
        login.moveToThread(&service);
        std::atomic<bool> ready{false};
        QObject::connect(&service, &QThread::started, &login, [&] {
            QDBusConnection connection = QDBusConnection::connectToBus(address, login.Name());
            connection.registerService("org.freedesktop.login1");
            connection.registerObject("/org/freedesktop/login1", &login, QDBusConnection::ExportAllSlots);
            ready = true;
        });
        service.start();
        while (!ready) QThread::msleep(10);
        inhibitor = std::make_unique<LogindPowerInhibitor>(address);
    }
    ~PrivateLogin() override {
        inhibitor.reset();
        service.quit();
        service.wait();
        for (const auto& lock : login.locks) ::close(lock.readEnd);
        bus->Signal(SIGTERM);
        bus->Wait();
    }
    std::vector<FakeLogin1::Lock> Locks() {
        std::lock_guard hold(login.mutex);
        return login.locks;
    }
    // Runs the events of this thread until `done`, a few seconds at most.
    template <typename Done>
    bool Until(Done done) {
        const QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }

    int argc = 1;
    char name[15] = "platform_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    std::unique_ptr<ChildProcess> bus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
    QThread service;
    FakeLogin1 login;
    std::unique_ptr<LogindPowerInhibitor> inhibitor;
};

class LidSwitch : public PrivateLogin, public ::testing::WithParamInterface<bool> {};

// Sleep, idle and the lid switch held off while the test runs (where the
// policy refuses the lid switch, sleep and idle still), and sleep delayed.
TEST_P(LidSwitch, TakesAndReleasesTheSleepLocks) {
    const bool lidRefused = GetParam();
    StartLogin(lidRefused);
    std::string why;
    ASSERT_TRUE(inhibitor->Take("A battery test is running", why)) << why;
    EXPECT_TRUE(inhibitor->Holding());
    EXPECT_TRUE(inhibitor->HoldingDelay());
    const auto locks = Locks();
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].asked, (QStringList{lidRefused ? "sleep:idle" : "sleep:idle:handle-lid-switch",
                                           "Fennmoor - Ardan", "A battery test is running", "block"}));
    EXPECT_EQ(locks[1].asked, (QStringList{"sleep", "Fennmoor - Ardan", "A battery test is running", "delay"}));
    for (const auto& lock : locks) EXPECT_FALSE(Released(lock.readEnd, 0));  // held
    inhibitor->Release();
    EXPECT_FALSE(inhibitor->Holding());
    EXPECT_FALSE(inhibitor->HoldingDelay());
    for (const auto& lock : locks) EXPECT_TRUE(Released(lock.readEnd));
}

INSTANTIATE_TEST_SUITE_P(Cases, LidSwitch, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "LidRefused" : "LidGranted"); });

// Sleep that comes anyway is announced while the delay lock still holds it
// back; it may come once the holder lets go, and the resume is announced.
TEST_F(PrivateLogin, ASleepThatComesAnywayWaitsForTheRelease) {
    StartLogin();
    std::vector<bool> announced;
    bool delayHeld = false;
    std::string why;
    ASSERT_TRUE(inhibitor->Take("A battery test is running", why)) << why;
    const int delayLock = Locks().at(1).readEnd;
    inhibitor->OnSleep([&](bool goingToSleep) {
        announced.push_back(goingToSleep);
        if (!goingToSleep) return;
        delayHeld = !Released(delayLock, 0);
        inhibitor->Release();
    });
    QMetaObject::invokeMethod(&login, [this] { login.AnnounceSleep(true); });
    ASSERT_TRUE(Until([&] { return !announced.empty(); }));
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_TRUE(delayHeld);
    EXPECT_TRUE(Released(delayLock));
    QMetaObject::invokeMethod(&login, [this] { login.AnnounceSleep(false); });
    ASSERT_TRUE(Until([&] { return announced.size() == 2; }));
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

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
