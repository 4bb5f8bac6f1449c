#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "data/FileHandle.h"

// Whole-file access. Writing is atomic: a temporary file in the same folder
// is written, flushed and renamed over the target, so a failed write leaves
// the previous file as it was, and a write cut off leaves nothing behind.
// Only regular files are read or replaced: a FIFO, a device or a folder is
// refused before anything is written. What the host does for it is in
// platform/files/ (POSIX or Win32); errors are errno values.
class BinaryFile {
public:
    // The error of a path that names something other than a regular file.
    static constexpr int kNotAFile = EINVAL;

    // Whether a symbolic link at the path is followed (a file the user
    // names) or never (the program's own files, such as the state folder's).
    enum class Links { Follow, Refuse };

    // An open regular file for reading and its size; not open, with `error`
    // set to the errno of the failure, when it cannot be read.
    static FileHandle OpenForReading(const std::string& path, std::size_t& size, int& error,
                                     Links links = Links::Follow);
    // `write` fills the open temporary file, returning false with an errno.
    // Through a link the file it leads to is replaced and the link stays;
    // with Links::Refuse a link at the path is itself replaced.
    static bool WriteAtomically(const std::string& path, const std::function<bool(FileHandle& file, int& error)>& write,
                                int& error, Links links = Links::Follow);
    static bool WriteAtomically(const std::string& path, const std::string& bytes, int& error,
                                Links links = Links::Follow);
    // Makes the names in a folder (a file made or renamed there) durable;
    // nothing to do where the host keeps them with the file (Windows).
    static bool SyncFolder(const std::string& folder);
    // Whether the file at the path is there and may be written.
    static bool CanWrite(const std::string& path);
    // The id of this program's process, which names its files.
    static std::uint32_t ProcessId();
    // The file a path leads to through any symbolic links, existing or not.
    static std::string FollowLinks(const std::string& path);
    // The framework's message for a failed read (or write) of `path`;
    // `fallback` when there is none more specific.
    static std::string ErrorMessage(int error, const std::string& path, const char* fallback,
                                    bool writing);
};
