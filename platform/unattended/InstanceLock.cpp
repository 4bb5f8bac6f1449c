/*
 * Takes an exclusive, non-blocking flock on a per-user lock file when constructed and keeps its
 * descriptor open until destruction, when closing it lets the lock go.
 */
#include "platform/unattended/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

InstanceLock::InstanceLock(const std::string& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // Without a runtime folder, a folder per uid under the temp folder; one already there is
        // used as it is.
        folder = QDir::tempPath() + "/dravik-" + QString::number(getuid());
        ::mkdir(folder.toLocal8Bit().constData(), 0700);
    }
    const QByteArray path = (folder + "/" + QString::fromStdString(name) + ".lock").toLocal8Bit();
    m_nFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A lock that cannot be made at all does not keep the program from running.
    m_bAcquired = m_nFd < 0 || flock(m_nFd, LOCK_EX | LOCK_NB) == 0;
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor is what drops the flock.
    if (m_nFd >= 0) ::close(m_nFd);
}
