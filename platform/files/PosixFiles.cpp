// The file seam (FileHandle, BinaryFile) on a POSIX host.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "data/BinaryFile.h"
#include "data/FileHandle.h"

namespace {

int Fd(const FileHandle& file) { return static_cast<int>(file.Get()); }

// Moves past n transferred bytes of a scatter or gather list.
void Advance(std::vector<iovec>& io, std::size_t& next, std::size_t n) {
    while (n > 0 && next < io.size()) {
        const std::size_t step = std::min(n, io[next].iov_len);
        io[next].iov_base = static_cast<char*>(io[next].iov_base) + step;
        io[next].iov_len -= step;
        n -= step;
        if (io[next].iov_len == 0) ++next;
    }
}

}  // namespace

FileHandle::~FileHandle() {
    if (IsOpen()) ::close(Fd(*this));
}

bool FileHandle::Close(int& error) {
    const int fd = static_cast<int>(std::exchange(m_nHandle, kNone));
    if (fd < 0 || ::close(fd) == 0) return true;
    error = errno;
    return false;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : m_nHandle(std::exchange(other.m_nHandle, kNone)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    std::swap(m_nHandle, other.m_nHandle);
    return *this;
}

FileHandle FileHandle::OpenForAppending(const std::string& path, Create create, int& error) {
    // Appending: after a failed write is taken back, the next one must
    // follow the last whole record, not leave a gap where it failed.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (create == Create::New ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) error = errno;
    return FileHandle(fd);
}

bool FileHandle::IsLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

bool FileHandle::Read(char* data, std::size_t size, std::size_t& got, int& error) {
    for (;;) {
        const ssize_t n = ::read(Fd(*this), data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            got = 0;
            return false;
        }
        got = static_cast<std::size_t>(n);
        return true;
    }
}

bool FileHandle::ReadAll(std::span<const std::span<char>> pieces, std::size_t& got, int& error) {
    std::vector<iovec> io;
    for (const auto& piece : pieces) io.push_back({piece.data(), piece.size()});
    got = 0;
    std::size_t next = 0;
    while (next < io.size()) {
        if (io[next].iov_len == 0) {
            ++next;
            continue;
        }
        const int count = static_cast<int>(std::min<std::size_t>(io.size() - next, IOV_MAX));
        const ssize_t n = ::readv(Fd(*this), &io[next], count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
        Advance(io, next, static_cast<std::size_t>(n));
    }
    return true;
}

bool FileHandle::WriteAll(const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(Fd(*this), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileHandle::WriteAll(std::span<const std::span<const char>> pieces, int& error) {
    std::vector<iovec> io;
    for (const auto& piece : pieces) io.push_back({const_cast<char*>(piece.data()), piece.size()});
    std::size_t next = 0;
    while (next < io.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(io.size() - next, IOV_MAX));
        const ssize_t written = ::writev(Fd(*this), &io[next], count);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        Advance(io, next, static_cast<std::size_t>(written));
    }
    return true;
}

bool FileHandle::SyncData(int& error) {
    if (::fdatasync(Fd(*this)) == 0) return true;
    error = errno;
    return false;
}

bool FileHandle::Truncate(std::uint64_t size, int& error) {
    if (::ftruncate(Fd(*this), static_cast<off_t>(size)) == 0) return true;
    error = errno;
    return false;
}

bool FileHandle::Size(std::uint64_t& size, int& error) const {
    struct stat st {};
    if (fstat(Fd(*this), &st) != 0) {
        error = errno;
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool FileHandle::TryLock() { return flock(Fd(*this), LOCK_EX | LOCK_NB) == 0; }

FileHandle BinaryFile::OpenForReading(const std::string& path, std::size_t& size, int& error, Links links) {
    // Without waiting: a FIFO given as a file must not hang the window.
    FileHandle file(::open(path.c_str(),
                           O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0)));
    if (!file.IsOpen()) {
        error = errno;
        return file;
    }
    struct stat st {};
    if (fstat(Fd(file), &st) != 0) {
        error = errno;
        return FileHandle();
    }
    // Only regular files hold tests: a directory, a FIFO or a device (which
    // tells no size) is refused at once.
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : kNotAFile;
        return FileHandle();
    }
    fcntl(Fd(file), F_SETFL, fcntl(Fd(file), F_GETFL) & ~O_NONBLOCK);
    size = static_cast<std::size_t>(st.st_size);
    return file;
}

namespace {

constexpr const char* kTempMark = ".dravik-";

// A temporary file of ours whose writer is gone holds no lock: it goes.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    const std::string prefix = "." + name + kTempMark;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) != 0 || file.size() != prefix.size() + 6) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

// A file without a name in the folder where the system offers one, so that
// nothing is left behind by a write that is cut off; otherwise a named one,
// locked while it is written.
int OpenTemporary(const std::filesystem::path& folder, const std::string& name, std::string& named) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    named = (folder / ("." + name + kTempMark + "XXXXXX")).string();
    fd = mkostemp(named.data(), O_CLOEXEC);
    if (fd >= 0) flock(fd, LOCK_EX);
    return fd;
}

// Gives the unnamed file the name it is renamed from.
bool NameTemporary(int fd, const std::filesystem::path& folder, const std::string& name, std::string& named) {
    if (!named.empty()) return true;
    flock(fd, LOCK_EX);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'x');
        for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
        // A name taken already makes linkat fail: then another one.
        const std::string candidate = (folder / ("." + name + kTempMark + suffix)).string();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool BinaryFile::WriteAtomically(const std::string& requested,
                                 const std::function<bool(FileHandle& file, int& error)>& write, int& error,
                                 Links links) {
    // Through a symbolic link the file it names is written; the link stays.
    const std::string path = links == Links::Follow ? FollowLinks(requested) : requested;
    // What is there already must be a file: renaming over a FIFO or a
    // device (a link to /dev/null, say) would put a file in its place.
    struct stat st {};
    const bool exists = (links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        error = kNotAFile;
        return false;
    }
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = target.filename().string();
    RemoveStaleTemporaries(folder, name);
    std::string temp;
    FileHandle file(OpenTemporary(folder, name, temp));
    if (!file.IsOpen()) {
        error = errno;
        return false;
    }
    const int fd = Fd(file);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (exists && S_ISREG(st.st_mode)) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    int writeError = 0;
    bool ok = write(file, writeError);
    if (ok && fsync(fd) != 0) {
        ok = false;
        writeError = errno;
    }
    if (ok && !NameTemporary(fd, folder, name, temp)) {
        ok = false;
        writeError = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        writeError = errno;
    }
    // The new name is on the disk too before the save counts as done (what
    // it replaced, such as a recording, may go next).
    if (ok && !SyncFolder(folder.string())) {
        ok = false;
        writeError = errno;
    }
    if (!ok && !temp.empty()) ::unlink(temp.c_str());
    if (int closeError = 0; !file.Close(closeError) && ok) {
        ok = false;
        writeError = closeError;
    }
    if (!ok) error = writeError;
    return ok;
}

bool BinaryFile::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

std::uint32_t BinaryFile::ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

bool BinaryFile::CanWrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }
