/*
 * A service that programs and guardians of any user connect to over a seqpacket Unix socket, each
 * registering the analyzer of a running test and later disarming it. Run polls the listener and
 * every client and reads one message at a time; Receive parses a registration, checks that the
 * peer could open the named device itself, and keeps the note file passed with it. When an armed
 * client goes and no other armed client of the same uid names the same URI, TakeOver forks a child
 * that switches that analyzer off and writes the note. m_takeovers maps each URI to its child, so
 * one runs per analyzer, and Reap clears those that ended.
 */
#include "platform/unattended/SystemGuardian.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "platform/time/SteadyClock.h"
#include "platform/unattended/GuardianTakeover.h"
#include "platform/usb/LibUsbLibrary.h"
#include "platform/usb/UsbBackend.h"

namespace {

// systemd's first passed descriptor.
constexpr int kFirstActivatedFd = 3;
// More than any machine's tests: a user who opens more gets no more, and
// cannot crowd the others out.
constexpr std::size_t kMostClients = 256;
// Counted by peer uid at accept: a user's seventeenth connection is closed at once.
constexpr std::size_t kMostClientsOfAUser = 16;
// A longer message is cut short by recvmsg, flagged MSG_TRUNC, and refused.
constexpr std::size_t kLongestMessage = 1024;

// The service's log: what it was asked and what it did, one line each.
void Log(const std::string& line) { std::cout << "dravik-guard: " << line << std::endl; }

std::string Who(pid_t pid, uid_t uid) { return "pid " + std::to_string(pid) + " (uid " + std::to_string(uid) + ")"; }

}  // namespace

// Only descriptors are closed; takeover children still running are not signalled.
SystemGuardian::~SystemGuardian() {
    for (Client& client : m_clients) Close(client);
}

int SystemGuardian::ActivatedSocket() {
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    // LISTEN_PID must be this process, so variables inherited from a parent are ignored; only the
    // first passed descriptor is used, whatever LISTEN_FDS counts.
    if (!pid || !fds || std::atol(pid) != static_cast<long>(getpid()) || std::atoi(fds) < 1) return -1;
    // Cleared so that no process started later takes descriptor 3 as its own.
    unsetenv("LISTEN_PID");
    unsetenv("LISTEN_FDS");
    unsetenv("LISTEN_FDNAMES");
    fcntl(kFirstActivatedFd, F_SETFD, FD_CLOEXEC);
    return kFirstActivatedFd;
}

int SystemGuardian::Listen(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero; the zeroed address supplies that zero
    // after the memcpy.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "\"" + path + "\" cannot be a socket's path";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    // Seqpacket keeps message boundaries, so each recvmsg in Receive gets one whole message.
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // A socket left by an earlier run is replaced; anything else there stays.
    struct stat st {};
    // Mode 0666 lets any user connect.
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    // Every user registers here; what they may register is checked per peer.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0666) != 0 || listen(listener, 16) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(listener);
        return -1;
    }
    return listener;
}

// Empty when allowed, else the reason. A usb: URI needs a bus/port path and a nonzero serial, as
// serial 0 would let the takeover act on whichever analyzer it finds there; "unix:/run/a" keeps
// its slash and checks node "/run/a". The peer must be able to read and write the node itself, so
// registering gives a user no reach they lack.
std::string SystemGuardian::Refusal(const SystemGuardianLink::Registration& registration,
                                    const DeviceAccess::Peer& peer) {
    const std::string& uri = registration.deviceUri;
    std::string node;
    if (uri.rfind("usb:", 0) == 0) {
        const std::string path = uri.substr(4);
        if (!LibUsbLibrary::IsDevicePath(path)) return uri + " names no USB bus/port path";
        if (registration.deviceSerial == 0) return uri + " comes without the analyzer's serial";
        node = DeviceAccess::UsbNode(path);
        if (node.empty()) return "no USB device at " + path;
    } else if (uri.rfind("unix:/", 0) == 0) {
        node = uri.substr(5);
    } else {
        return "\"" + uri + "\" names no one analyzer (usb:PATH or unix:/PATH)";
    }
    if (!DeviceAccess::CanReadWrite(node, peer))
        return "uid " + std::to_string(peer.uid) + " may not open " + node + " itself";
    return {};
}

int SystemGuardian::Run() {
    for (;;) {
        // Rebuilt on each pass, as clients come and go.
        std::vector<pollfd> wait{{m_nListener, POLLIN, 0}};
        for (const Client& client : m_clients) wait.push_back({client.socket, POLLIN, 0});
        // A second at most, so that ended takeovers are reaped.
        const int ready = ::poll(wait.data(), wait.size(), 1000);
        // Before anything else, so children are reaped even when poll only timed out.
        Reap();
        if (ready < 0 && errno != EINTR) {
            Log(std::string("poll: ") + std::strerror(errno));
            return 1;
        }
        if (ready <= 0) continue;
        if (wait[0].revents & (POLLERR | POLLNVAL)) {
            Log("the listening socket failed");
            return 1;
        }
        // Clients first, in the order polled; new ones join after.
        std::vector<int> gone;
        for (std::size_t i = 1; i < wait.size(); ++i) {
            if (wait[i].revents == 0) continue;
            auto client = std::find_if(m_clients.begin(), m_clients.end(),
                                       [&](const Client& c) { return c.socket == wait[i].fd; });
            if (client != m_clients.end() && !Receive(*client)) gone.push_back(client->socket);
        }
        for (const int socket : gone) {
            auto client = std::find_if(m_clients.begin(), m_clients.end(),
                                       [&](const Client& c) { return c.socket == socket; });
            // Gone runs while the client is still in the list; it skips it by address.
            Gone(*client);
            Close(*client);
            m_clients.erase(client);
        }
        // Accepted last, so a new client is not looked up in this pass's poll array.
        if (wait[0].revents & POLLIN) Accept();
    }
}

void SystemGuardian::Accept() {
    // Non-blocking, so a Receive with nothing waiting returns EAGAIN instead of stalling every
    // other client.
    const int socket = accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) return;
    Client client;
    client.socket = socket;
    const auto ofUser = [&] {
        return static_cast<std::size_t>(std::count_if(m_clients.begin(), m_clients.end(),
                                                       [&](const Client& c) { return c.peer.uid == client.peer.uid; }));
    };
    // The peer's uid and pid are taken once here and used for every later check and log line.
    if (m_clients.size() >= kMostClients || !DeviceAccess::PeerOf(socket, client.peer, &client.pid) ||
        ofUser() >= kMostClientsOfAUser) {
        ::close(socket);
        return;
    }
    m_clients.push_back(std::move(client));
}

bool SystemGuardian::Receive(Client& client) {
    char text[kLongestMessage];
    iovec part{text, sizeof text};
    // Room for four descriptors in one message.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = recvmsg(client.socket, &message, MSG_CMSG_CLOEXEC);
    // A peer that closed with our answer unread resets the connection: that
    // is said first, and its last messages (a disarm) still wait behind it.
    if (n < 0 && errno == ECONNRESET) n = recvmsg(client.socket, &message, MSG_CMSG_CLOEXEC);
    // EAGAIN and EINTR keep the client; any other error drops it as if it had closed, which can
    // start a takeover.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    // Descriptors come with a registration only: the first is its note file.
    int note = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // The count follows from the header's length: a message with two descriptors gives count
        // 2.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            // Only the first is kept; the rest are closed at once, so none stays open.
            if (note < 0) note = fd;
            else ::close(fd);
        }
    }
    // A read of 0 is the peer's close.
    if (n == 0) {
        if (note >= 0) ::close(note);
        return false;
    }
    const auto answer = [&](const std::string& line) { ::send(client.socket, line.data(), line.size(), MSG_NOSIGNAL); };
    const std::string words(text, static_cast<std::size_t>(n));
    // A disarm gets no answer. It clears the other clients' registrations only when this one was
    // armed, and then only those of the same uid and URI.
    if (words == "disarm") {
        if (note >= 0) ::close(note);
        // The load is off, as the program or its guardian saw it: the test's
        // other registrations, closing now or soon, leave nothing to do.
        if (client.armed)
            for (Client& c : m_clients)
                if (c.peer.uid == client.peer.uid && c.registration.deviceUri == client.registration.deviceUri)
                    c.armed = false;
        client.armed = false;
        return true;
    }
    SystemGuardianLink::Registration registration;
    std::string why;
    // Parse sets `why` itself on failure; a truncated message leaves it empty until the line
    // below. A refused client stays connected, and any earlier registration of it stands.
    if ((message.msg_flags & MSG_TRUNC) || !SystemGuardianLink::Registration::Parse(words, registration, why) ||
        !(why = Refusal(registration, client.peer)).empty()) {
        if (note >= 0) ::close(note);
        if (why.empty()) why = "message too long";
        Log("refused " + Who(client.pid, client.peer.uid) + ": " + why);
        answer("refused: " + why);
        return true;
    }
    // Only a file is written to: nothing that could hold the takeover.
    struct stat st {};
    // A FIFO or socket could block the child's write; such a descriptor is dropped and the
    // registration goes on without a note.
    if (note >= 0 && (fstat(note, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(note);
        note = -1;
    }
    // A registration without a note file keeps the note of an earlier one.
    if (note >= 0) {
        if (client.note >= 0) ::close(client.note);
        client.note = note;
    }
    // Whoever registers the analyzer has it open now: a takeover still
    // trying to reach it from an earlier test has nothing left to do.
    if (const auto earlier = m_takeovers.find(registration.deviceUri); earlier != m_takeovers.end()) {
        ::kill(earlier->second, SIGTERM);
        m_takeovers.erase(earlier);
    }
    // Logged only when the client was not armed or names another analyzer, so repeated
    // registrations stay quiet.
    if (!client.armed || client.registration.deviceUri != registration.deviceUri)
        Log(Who(client.pid, client.peer.uid) + " registered " + registration.deviceUri + " (serial " +
            std::to_string(registration.deviceSerial) + ")");
    client.registration = registration;
    client.armed = true;
    answer("ok");
    return true;
}

// The program and its guardian each register, so the first of them to go leaves the other armed,
// and nothing is done until the last one goes.
void SystemGuardian::Gone(Client& client) {
    if (!client.armed) return;
    const std::string& uri = client.registration.deviceUri;
    const bool others = std::any_of(m_clients.begin(), m_clients.end(), [&](const Client& c) {
        return &c != &client && c.armed && c.peer.uid == client.peer.uid && c.registration.deviceUri == uri;
    });
    if (!others) TakeOver(client);
}

void SystemGuardian::TakeOver(const Client& client) {
    const SystemGuardianLink::Registration& registration = client.registration;
    // A takeover already running for this URI is left to go on; this loss starts nothing more.
    if (m_takeovers.count(registration.deviceUri)) return;
    Log("the test on " + registration.deviceUri + " of uid " + std::to_string(client.peer.uid) +
        " lost its program and guardian: setting it to 0 A");
    // Taken before the fork, for the note's "ended at".
    const std::int64_t gone = std::time(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        Log(std::string("fork: ") + std::strerror(errno));
        return;
    }
    if (pid > 0) {
        m_takeovers[registration.deviceUri] = pid;
        return;
    }
    // The child: nothing of the service's but the note file.
    signal(SIGTERM, SIG_DFL);
    ::close(m_nListener);
    for (const Client& other : m_clients) {
        ::close(other.socket);
        if (other.note >= 0 && other.note != client.note) ::close(other.note);
    }
    SteadyClock clock;
    std::string error;
    auto backend = UsbBackend::Create(registration.deviceUri, clock, {}, error);
    // Without a backend the child ends with status 2 and writes no note.
    if (!backend) _exit(2);
    GuardianTakeover::Options options;
    options.ident = registration.ident;
    options.runOnSeconds = 0;  // nothing but 0 A and outputs off
    options.deviceSerial = registration.deviceSerial;
    GuardianTakeover takeover(backend->Library(), clock, options);
    // Each call appends one line to the note: false once the quick tries give up, then true if the
    // later tries, which go on for a day, reach it.
    const bool off = takeover.SwitchOffAndSay([&](bool switchedOff) {
        const std::string note = GuardianTakeover::Note({GuardianTakeover::Event::AllGone, gone, 0}, switchedOff) + "\n";
        if (client.note >= 0 && ::write(client.note, note.data(), note.size()) < 0) Log("the note could not be written");
    });
    Log(registration.deviceUri + (off ? " is at 0 A" : " could not be reached"));
    _exit(off ? 0 : 1);
}

void SystemGuardian::Reap() {
    // Any child is reaped; only pids still in the map are erased, since one ended at registration
    // was removed already.
    for (pid_t done; (done = waitpid(-1, nullptr, WNOHANG)) > 0;)
        for (auto it = m_takeovers.begin(); it != m_takeovers.end(); ++it)
            if (it->second == done) {
                m_takeovers.erase(it);
                break;
            }
}

void SystemGuardian::Close(Client& client) {
    if (client.socket >= 0) ::close(client.socket);
    if (client.note >= 0) ::close(client.note);
    // Set to -1 so that a second Close closes nothing.
    client.socket = client.note = -1;
}
