#include "platform/unattended/GuardianProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/usb/UsbBackend.h"


extern char** environ;

namespace {

// The guardian finds its end of the link here.
constexpr int kChildLinkFd = 3;
// Twice a second: "at least once a second" holds with a late tick too.
constexpr std::int64_t kBeatEveryMs = 500;

}  // namespace

GuardianProcess::GuardianProcess(Options options) : m_options(std::move(options)) {}

GuardianProcess::~GuardianProcess() {
    if (m_nLink >= 0) ::close(m_nLink);
}

std::string GuardianProcess::ProgramBeside(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (self.parent_path() / name).string();
}

bool GuardianProcess::Arm(const std::string& recording, std::int32_t deviceSerial, std::string& why) {
    // The analyzer open now; with none open (lost meanwhile), the one it was.
    const std::string uri = m_options.backend ? m_options.backend->OpenedDeviceUri(m_options.deviceUri) : m_options.deviceUri;
    const bool known = deviceSerial != 0 || m_strDeviceUri.empty();
    const bool changed = known && (uri != m_strDeviceUri || deviceSerial != m_nDeviceSerial);
    if (known) {
        m_strDeviceUri = uri;
        m_nDeviceSerial = deviceSerial;
    }
    // A guardian that has gone meanwhile is replaced.
    if (m_nLink >= 0 && changed && !Send("analyzer " + std::to_string(m_nDeviceSerial) + " " + m_strDeviceUri)) Drop();
    if (m_nLink >= 0 && !Send("recording " + recording)) Drop();
    if (m_nLink < 0 && (!Start(why) || !Send("recording " + recording))) {
        if (why.empty()) why = std::strerror(errno);
        Drop();
        return false;
    }
    m_system.Register(m_options.systemGuardian, {m_strDeviceUri, m_nDeviceSerial, m_options.ident});
    return true;
}

void GuardianProcess::TestStopped(std::int64_t wallSeconds) {
    if (m_nLink >= 0 && !Send("stopped " + std::to_string(wallSeconds))) Drop();
}

bool GuardianProcess::Watching() const {
    if (m_nLink < 0) return false;
    // The guardian never writes: a link that reads as ready has been closed
    // at its end, by the guardian's end.
    pollfd link{m_nLink, POLLIN, 0};
    return ::poll(&link, 1, 0) == 0;
}

void GuardianProcess::Heartbeat() {
    if (m_nLink < 0) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::int64_t nowMs = static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    if (nowMs - m_nLastBeatMs < kBeatEveryMs) return;
    m_nLastBeatMs = nowMs;
    // Never waits: a guardian that is not reading (stopped itself) must not
    // stop the tick; it reads what waits once it goes on.
    ::send(m_nLink, "alive\n", 6, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void GuardianProcess::Disarm() {
    m_system.Disarm();
    if (m_nLink < 0) return;
    Send("disarm");
    Drop();
}

bool GuardianProcess::Start(std::string& why) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The child's end must not already sit where it is to go: a dup onto
    // itself would keep its close-on-exec flag.
    if (pair[1] == kChildLinkFd) {
        const int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, kChildLinkFd + 1);
        ::close(pair[1]);
        pair[1] = moved;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pair[1], kChildLinkFd);
    // It outlives this program's terminal and pipes: a reader of this
    // program's output must not wait for the guardian to end.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    const std::string link = std::to_string(kChildLinkFd);
    const std::string runOn = std::to_string(m_options.runOnSeconds);
    const std::string ident = DeviceIdentity::FormatIdentificationBytes(m_options.ident);
    std::vector<std::string> args = {m_options.program, "--link", link, "--device", m_strDeviceUri,
                                     "--serial", std::to_string(m_nDeviceSerial), "--ident", ident,
                                     "--run-on", runOn, "--watchdog", std::to_string(m_options.watchdogSeconds)};
    if (!m_options.systemGuardian.empty()) {
        args.push_back("--system-guardian");
        args.push_back(m_options.systemGuardian);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, m_options.program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (spawned != 0) {
        ::close(pair[0]);
        m_pid = -1;
        why = m_options.program + ": " + std::strerror(spawned);
        return false;
    }
    m_nLink = pair[0];
    return true;
}

bool GuardianProcess::Send(const std::string& line) {
    if (m_nLink < 0) return false;
    const std::string text = line + "\n";
    std::size_t sent = 0;
    while (sent < text.size()) {
        // A guardian that is gone must not end this program by its signal.
        const ssize_t n = ::send(m_nLink, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void GuardianProcess::Drop() {
    if (m_nLink >= 0) ::close(m_nLink);
    m_nLink = -1;
    if (m_pid <= 0) return;
    // A disarmed guardian ends at once; it is waited for, briefly, so that
    // no zombies gather over a long session.
    for (int i = 0; i < 100; ++i) {
        const pid_t done = waitpid(m_pid, nullptr, WNOHANG);
        if (done == m_pid || (done < 0 && errno == ECHILD)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
}
