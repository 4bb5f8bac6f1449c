#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include "data/UniqueFd.h"

// Whole-file access. Writing is atomic: a temporary file in the same folder
// is written, flushed and renamed over the target, so a failed write leaves
// the previous file as it was, and a write cut off leaves nothing behind.
// Only regular files are read or replaced: a FIFO, a device or a folder is
// refused before anything is written.
class BinaryFile {
public:
    // The error of a path that names something other than a regular file.
    static constexpr int kNotAFile = EINVAL;

    // Whether a symbolic link at the path is followed (a file the user
    // names) or never (the program's own files, such as the state folder's).
    enum class Links { Follow, Refuse };

    // An open regular file for reading and its size; not open, with `error`
    // set to the errno of the failure, when it cannot be read.
    static UniqueFd OpenForReading(const std::string& path, std::size_t& size, int& error,
                                   Links links = Links::Follow);
    // `write` fills the open temporary file, returning false with an errno.
    // Through a link the file it leads to is replaced and the link stays;
    // with Links::Refuse a link at the path is itself replaced.
    static bool WriteAtomically(const std::string& path, const std::function<bool(int fd, int& error)>& write,
                                int& error, Links links = Links::Follow);
    static bool WriteAtomically(const std::string& path, const std::string& bytes, int& error,
                                Links links = Links::Follow);
    // All of `size` bytes to an open file; false with `error` (errno) otherwise.
    static bool WriteAll(int fd, const char* data, std::size_t size, int& error);
    // Makes the names in a folder (a file made or renamed there) durable.
    static bool SyncFolder(const std::string& folder);
    // The file a path leads to through any symbolic links, existing or not.
    static std::string FollowLinks(const std::string& path);
    // The framework's message for a failed read (or write) of `path`;
    // `fallback` when there is none more specific.
    static std::string ErrorMessage(int error, const std::string& path, const char* fallback,
                                    bool writing);
};
