#include "data/BinaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "data/FrameworkMessages.h"
#include "data/TextFormat.h"

bool BinaryFile::WriteAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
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

UniqueFd BinaryFile::OpenForReading(const std::string& path, std::size_t& size, int& error, Links links) {
    // Without waiting: a FIFO given as a file must not hang the window.
    UniqueFd fd(::open(path.c_str(),
                       O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0)));
    if (!fd.IsOpen()) {
        error = errno;
        return fd;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        error = errno;
        return UniqueFd();
    }
    // Only regular files hold tests: a directory, a FIFO or a device (which
    // tells no size) is refused at once.
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : kNotAFile;
        return UniqueFd();
    }
    fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

bool BinaryFile::WriteAtomically(const std::string& path, const std::string& bytes, int& error, Links links) {
    return WriteAtomically(
        path, [&bytes](int fd, int& e) { return WriteAll(fd, bytes.data(), bytes.size(), e); }, error, links);
}

std::string BinaryFile::FollowLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path at(path);
    std::error_code ec;
    // As the system follows them, with its limit on the number of links.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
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

bool BinaryFile::WriteAtomically(const std::string& requested, const std::function<bool(int fd, int& error)>& write,
                                 int& error, Links links) {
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
    const int fd = OpenTemporary(folder, name, temp);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (exists && S_ISREG(st.st_mode)) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    int writeError = 0;
    bool ok = write(fd, writeError);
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
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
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

std::string BinaryFile::ErrorMessage(int error, const std::string& path, const char* fallback,
                                     bool writing) {
    namespace M = FrameworkMessages;
    switch (error) {
        case ENOENT: return FillPlaceholders(writing ? M::kBadPath : M::kNotFound, path);
        case EACCES:
        case EPERM:
        case EROFS: return FillPlaceholders(M::kAccessDenied, path);
        case ENOTDIR:
        case ENAMETOOLONG:
        case EISDIR: return FillPlaceholders(M::kBadPath, path);
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FillPlaceholders(M::kDiskFull, path);
        case EIO: return FillPlaceholders(M::kHardIo, path);
        case kNotAFile:
            if (writing) return FillPlaceholders(M::kNotRegularFile, path);
            return fallback;
        default: return fallback;
    }
}
