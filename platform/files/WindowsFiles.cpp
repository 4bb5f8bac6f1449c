// The file seam (FileHandle, BinaryFile) on Windows. Files are opened so that
// others may read, write, rename and remove them while they are open (as on
// POSIX), a temporary is closed before it replaces its target, and a lock
// is one byte far past any data, so that it keeps no reader out.
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <utility>

#include "data/BinaryFile.h"
#include "data/FileHandle.h"

namespace {

// Every handle opened here shares reading, writing and deletion, except the temporary made in
// OpenTemporary, which shares nothing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// TryLock and IsLocked lock the same single byte at this high and low offset pair, so either one
// can see a lock taken by the other.
constexpr DWORD kLockLow = 0xFFFFFFFE;
constexpr DWORD kLockHigh = 0x7FFFFFFF;
// ReadFile and WriteFile take a DWORD count.
constexpr std::size_t kMostAtOnce = 1u << 30;

HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.Get()); }
FileHandle::Native Wrap(HANDLE handle) { return reinterpret_cast<FileHandle::Native>(handle); }

// Converts UTF-8 in two calls, first to measure and then to fill; an empty or unconvertible string
// yields an empty wide string.
std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The errno that means what a Win32 error says.
int ErrnoOf(DWORD code) {
    // Codes not listed fall back to EIO, so callers get some errno for every failure.
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        default: return EIO;
    }
}

int LastErrno() { return ErrnoOf(GetLastError()); }

// An open file that is a link (a reparse point) where links are refused.
bool IsLink(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    // Sees a link only when the handle was opened on the link itself, as
    // FILE_FLAG_OPEN_REPARSE_POINT does; a failed query counts as no link.
    return GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

FileHandle::~FileHandle() {
    if (IsOpen()) CloseHandle(Handle(*this));
}

bool FileHandle::Close(int& error) {
    // The handle is swapped out for kNone before closing, so a failed CloseHandle is reported once
    // and not retried by the destructor.
    const HANDLE handle = reinterpret_cast<HANDLE>(std::exchange(m_nHandle, kNone));
    if (handle == INVALID_HANDLE_VALUE || CloseHandle(handle)) return true;
    error = LastErrno();
    return false;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : m_nHandle(std::exchange(other.m_nHandle, kNone)) {}

// Swapping hands this object's old handle to other, which closes it when other is destroyed.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    std::swap(m_nHandle, other.m_nHandle);
    return *this;
}

FileHandle FileHandle::OpenForAppending(const std::string& path, Create create, int& error) {
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      create == Create::New ? CREATE_NEW : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return FileHandle();
    }
    // Wrapping the handle before the checks means each early return below closes it.
    FileHandle file{Wrap(handle)};
    if (IsLink(handle)) {
        error = ELOOP;
        return FileHandle();
    }
    // The one writer holds the lock: what it writes goes after the end.
    LARGE_INTEGER none{};
    if (!SetFilePointerEx(handle, none, nullptr, FILE_END)) {
        error = LastErrno();
        return FileHandle();
    }
    return file;
}

bool FileHandle::IsLocked(const std::string& path) {
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // Opened for reading only and closed by this wrapper on return; an absent or unopenable file
    // counts as unlocked.
    const FileHandle file{Wrap(handle)};
    OVERLAPPED at{};
    at.Offset = kLockLow;
    at.OffsetHigh = kLockHigh;
    // Without LOCKFILE_EXCLUSIVE_LOCK this asks for a shared lock, which fails while another
    // handle holds the exclusive lock that TryLock takes; a lock that is granted is released at
    // once.
    if (!LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    UnlockFileEx(handle, 0, 1, 0, &at);
    return false;
}

bool FileHandle::Read(char* data, std::size_t size, std::size_t& got, int& error) {
    DWORD n = 0;
    got = 0;
    // One call moves at most kMostAtOnce bytes, so got may be less than size; end of file counts
    // as success with got 0.
    if (!ReadFile(Handle(*this), data, static_cast<DWORD>(std::min(size, kMostAtOnce)), &n, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return true;
        error = LastErrno();
        return false;
    }
    got = n;
    return true;
}

bool FileHandle::ReadAll(std::span<const std::span<char>> pieces, std::size_t& got, int& error) {
    got = 0;
    for (const auto& piece : pieces) {
        for (std::size_t at = 0; at < piece.size();) {
            std::size_t n = 0;
            // At end of file Read gives n 0, which fails the whole read without setting error,
            // while got still counts the bytes already placed.
            if (!Read(piece.data() + at, piece.size() - at, n, error) || n == 0) return false;
            at += n;
            got += n;
        }
    }
    return true;
}

bool FileHandle::WriteAll(const char* data, std::size_t size, int& error) {
    while (size > 0) {
        DWORD n = 0;
        // Each call writes at most kMostAtOnce bytes, and the loop repeats until all of them are
        // written or WriteFile fails.
        if (!WriteFile(Handle(*this), data, static_cast<DWORD>(std::min(size, kMostAtOnce)), &n, nullptr)) {
            error = LastErrno();
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool FileHandle::WriteAll(std::span<const std::span<const char>> pieces, int& error) {
    // Pieces are written one after another, so a failure leaves the earlier pieces already
    // written.
    for (const auto& piece : pieces)
        if (!WriteAll(piece.data(), piece.size(), error)) return false;
    return true;
}

bool FileHandle::SyncData(int& error) {
    if (FlushFileBuffers(Handle(*this))) return true;
    error = LastErrno();
    return false;
}

bool FileHandle::Truncate(std::uint64_t size, int& error) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(size);
    // The file pointer is moved to size and the file is ended there, which leaves the pointer at
    // size, so the next write continues from the new end.
    if (SetFilePointerEx(Handle(*this), to, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(*this))) return true;
    error = LastErrno();
    return false;
}

bool FileHandle::Size(std::uint64_t& size, int& error) const {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(Handle(*this), &value)) {
        error = LastErrno();
        return false;
    }
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool FileHandle::TryLock() {
    OVERLAPPED at{};
    at.Offset = kLockLow;
    at.OffsetHigh = kLockHigh;
    // The exclusive lock is held until this handle unlocks or closes; any other handle asking for
    // it fails at once instead of waiting.
    return LockFileEx(Handle(*this), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

FileHandle BinaryFile::OpenForReading(const std::string& path, std::size_t& size, int& error, Links links) {
    // Folders open too (with backup semantics), to be told apart.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS |
                        (links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    // With Links::Refuse a link is opened as itself rather than its target, so the reparse check
    // below can see it.
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return FileHandle();
    }
    FileHandle file{Wrap(handle)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        // Devices and pipes tell nothing of the kind: they are no files.
        error = GetFileType(handle) == FILE_TYPE_DISK ? LastErrno() : kNotAFile;
        return FileHandle();
    }
    // The checks run in order (link, then folder, then anything not on disk), and each early
    // return closes the handle through file.
    if (links == Links::Refuse && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = ELOOP;
        return FileHandle();
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = EISDIR;
        return FileHandle();
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = kNotAFile;
        return FileHandle();
    }
    // The size joins two 32-bit halves: high 1 and low 5 give 4294967301 bytes.
    size = static_cast<std::size_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return file;
}

namespace {

constexpr const char* kTempMark = ".dravik-";

// A temporary file of ours that its writer still has open cannot be removed
// (it is not shared for that); one whose writer is gone goes.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
    // A folder that cannot be listed is skipped through ec instead of throwing.
    std::error_code ec;
    const std::string prefix = "." + name + kTempMark;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        // Only names shaped by OpenTemporary match: the prefix followed by exactly six letters. A
        // failed delete, such as one still held open, is ignored.
        if (file.rfind(prefix, 0) != 0 || file.size() != prefix.size() + 6) continue;
        DeleteFileW(entry.path().wstring().c_str());
    }
}

// A new file beside the target, shared with nobody while it is written.
HANDLE OpenTemporary(const std::filesystem::path& folder, const std::string& name, std::wstring& named) {
    // Suffix letters are drawn from the 62 characters before the terminating null, which sizeof
    // kLetters - 1 leaves out.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'x');
        for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
        named = (folder / std::filesystem::path(Wide("." + name + kTempMark + suffix))).wstring();
        // With a sharing mode of 0, no other open succeeds while this handle lives, and that
        // includes deletion by RemoveStaleTemporaries.
        const HANDLE handle =
            CreateFileW(named.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name clash tries again, up to 100 times. Any other failure returns at once with
        // its error left for the caller; after 100 clashes the caller reads EEXIST.
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool BinaryFile::WriteAtomically(const std::string& requested,
                                 const std::function<bool(FileHandle& file, int& error)>& write, int& error,
                                 Links links) {
    // With Links::Follow the path first goes through FollowLinks, and the result is what gets
    // replaced.
    const std::string path = links == Links::Follow ? FollowLinks(requested) : requested;
    const std::wstring target = Wide(path);
    // What is there already must be a file.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // A missing target is allowed; only an existing folder is refused here.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = kNotAFile;
        return false;
    }
    const std::filesystem::path at(target);
    std::filesystem::path folder = at.parent_path();
    if (folder.empty()) folder = ".";
    // The name comes from the UTF-8 path, which is how RemoveStaleTemporaries and OpenTemporary
    // both build the temporary's name.
    const std::string name = std::filesystem::path(path).filename().string();
    RemoveStaleTemporaries(folder, name);
    std::wstring temp;
    FileHandle file{Wrap(OpenTemporary(folder, name, temp))};
    if (!file.IsOpen()) {
        error = LastErrno();
        return false;
    }
    int writeError = 0;
    bool ok = write(file, writeError);
    // SyncData stores its own error in writeError.
    if (ok && !file.SyncData(writeError)) ok = false;
    // Closed before it is renamed: an open file cannot replace another here.
    if (int closeError = 0; !file.Close(closeError) && ok) {
        ok = false;
        writeError = closeError;
    }
    // MOVEFILE_WRITE_THROUGH makes the move return only once it is on disk, so SyncFolder has
    // nothing left to do here.
    if (ok && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        writeError = LastErrno();
    }
    // The temporary was closed above whatever happened, so deleting it can succeed even though it
    // was opened sharing nothing.
    if (!ok) {
        DeleteFileW(temp.c_str());
        error = writeError;
    }
    return ok;
}

bool BinaryFile::SyncFolder(const std::string&) { return true; }

bool BinaryFile::CanWrite(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    // A missing path, or one with the read-only attribute, cannot be written; no other permission
    // is consulted.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

std::uint32_t BinaryFile::ProcessId() { return GetCurrentProcessId(); }
