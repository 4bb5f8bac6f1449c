#include "data/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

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

UniqueFd BinaryFile::OpenForReading(const std::string& path, std::size_t& size, int& error) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = errno;
        return fd;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        return UniqueFd();
    }
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

bool BinaryFile::WriteAtomically(const std::string& path, const std::string& bytes, int& error) {
    return WriteAtomically(
        path, [&bytes](int fd, int& e) { return WriteAll(fd, bytes.data(), bytes.size(), e); }, error);
}

bool BinaryFile::WriteAtomically(const std::string& path, const std::function<bool(int fd, int& error)>& write,
                                 int& error) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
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
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        error = writeError;
        ::unlink(temp.c_str());
    }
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
        case EDQUOT: return FillPlaceholders(M::kDiskFull, path);
        case EIO: return FillPlaceholders(M::kHardIo, path);
        default: return fallback;
    }
}
