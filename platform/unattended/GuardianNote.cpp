#include "platform/unattended/GuardianNote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "data/BinaryFile.h"
#include "platform/unattended/StateFolder.h"
#include "platform/unattended/SystemGuardianLink.h"

namespace {

// What a note file holds, at most a size that a note never reaches.
std::string ReadUpTo(FileHandle& file, std::size_t size) {
    std::string text(std::min<std::size_t>(size, 64 * 1024), '\0');
    std::size_t got = 0;
    int error = 0;
    if (!file.Read(text.data(), text.size(), got, error)) got = 0;
    text.resize(got);
    return text;
}

std::string NotePath() {
    const std::string folder = StateFolder::Path();
    return folder.empty() ? std::string() : folder + "/guardian-note";
}

}  // namespace

bool GuardianNote::Write(const std::string& text) {
    const std::string path = NotePath();
    int error = 0;
    // The state folder's entries are the program's own: a link there is
    // replaced, never followed.
    return !path.empty() && BinaryFile::WriteAtomically(path, text + "\n", error, BinaryFile::Links::Refuse);
}

std::string GuardianNote::Take() {
    const std::string path = NotePath();
    if (path.empty()) return {};
    std::string note;
    std::size_t size = 0;
    int error = 0;
    // A note is one short line; a link or anything else there is no note.
    if (FileHandle file = BinaryFile::OpenForReading(path, size, error, BinaryFile::Links::Refuse); file.IsOpen()) {
        const std::string text = ReadUpTo(file, size);
        if (!text.empty()) {
            note = text.substr(0, text.find('\n'));
            ::unlink(path.c_str());
        }
    }
    // The system guardian's, later than any of the test's own guardian: it
    // acts once that one is gone too. The file stays, emptied, for the
    // registrations of programs that run now.
    const std::string system = SystemGuardianLink::NotePath();
    FileHandle file(system.empty() ? -1 : ::open(system.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!file.IsOpen() || fstat(static_cast<int>(file.Get()), &st) != 0 || !S_ISREG(st.st_mode)) return note;
    std::istringstream lines(ReadUpTo(file, static_cast<std::size_t>(st.st_size)));
    bool any = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        note += (note.empty() ? "" : " ") + line;
        any = true;
    }
    if (any) file.Truncate(0, error);
    return note;
}
