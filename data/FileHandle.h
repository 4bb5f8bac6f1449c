#pragma once

#include <cstdint>
#include <span>
#include <string>

// An open file of the host, closed when it goes out of scope: what the data
// layer reads, writes and locks. The host's calls behind it are in
// platform/files/ (POSIX or Win32). Paths are UTF-8; errors are errno values
// (a Win32 error is given as the errno that means the same).
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return m_nHandle != kNone; }
    // Closes it now: false when the host reports a write that failed late.
    bool Close(int& error);

    // A file that records are appended to, never through a symbolic link:
    // a new one (EEXIST when the name is taken) or one that is there.
    enum class Create { New, Existing };
    static FileHandle OpenForAppending(const std::string& path, Create create, int& error);
    // Whether a live program holds the file at `path` locked (TryLock).
    static bool IsLocked(const std::string& path);

    // Up to `size` bytes; `got` is 0 at the end of the file.
    bool Read(char* data, std::size_t size, std::size_t& got, int& error);
    // Fills each piece in turn; false when the file ends first or a read
    // fails, with `got` the bytes that were read.
    bool ReadAll(std::span<const std::span<char>> pieces, std::size_t& got, int& error);
    // All of the bytes; false with `error` otherwise.
    bool WriteAll(const char* data, std::size_t size, int& error);
    bool WriteAll(std::span<const std::span<const char>> pieces, int& error);
    // What was written is on the disk.
    bool SyncData(int& error);
    // Cuts the file to `size` bytes; what is appended next follows them.
    bool Truncate(std::uint64_t size, int& error);
    bool Size(std::uint64_t& size, int& error) const;
    // Locks the file for as long as it is open, without waiting: false when
    // another program holds it.
    bool TryLock();

    // The host's own descriptor or handle, for platform/files/ only.
    using Native = std::intptr_t;
    static constexpr Native kNone = -1;
    explicit FileHandle(Native handle) : m_nHandle(handle) {}
    Native Get() const { return m_nHandle; }

private:
    Native m_nHandle = kNone;
};
