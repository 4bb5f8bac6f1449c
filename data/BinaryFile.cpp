/*
 * Writes files whole, follows symbolic links to the file they point at, and turns an errno into a
 * user message naming the path.
 */
#include "data/BinaryFile.h"

#include <cerrno>
#include <filesystem>

#include "data/FrameworkMessages.h"
#include "data/TextFormat.h"

bool BinaryFile::WriteAtomically(const std::string& path, const std::string& bytes, int& error, Links links) {
    // Writes the whole buffer through the callback form.
    return WriteAtomically(
        path, [&bytes](FileHandle& file, int& e) { return file.WriteAll(bytes.data(), bytes.size(), e); }, error,
        links);
}

std::string BinaryFile::FollowLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path at(path);
    std::error_code ec;
    // As the system follows them, with its limit on the number of links.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
        const fs::path target = fs::read_symlink(at, ec);
        // If a link cannot be read, the last path reached is returned.
        if (ec) break;
        // A relative target is resolved against the folder that holds the link.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

std::string BinaryFile::ErrorMessage(int error, const std::string& path, const char* fallback,
                                     bool writing) {
    namespace M = FrameworkMessages;
    switch (error) {
        // A missing path is reported as not found when reading, but as a bad path when writing.
        case ENOENT: return FillPlaceholders(writing ? M::kBadPath : M::kNotFound, path);
        case EACCES:
        case EPERM:
        case EROFS: return FillPlaceholders(M::kAccessDenied, path);
        case ENOTDIR:
        case ENAMETOOLONG:
        case EISDIR: return FillPlaceholders(M::kBadPath, path);
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG: return FillPlaceholders(M::kDiskFull, path);
        case EIO: return FillPlaceholders(M::kHardIo, path);
        case kNotAFile:
            // When reading, a non-regular file gets the fallback text, like any unlisted error.
            if (writing) return FillPlaceholders(M::kNotRegularFile, path);
            return fallback;
        default: return fallback;
    }
}
