#include "platform/unattended/GuardianNote.h"

#include <unistd.h>

#include <fstream>

#include "data/BinaryFile.h"
#include "platform/unattended/StateFolder.h"
#include "platform/unattended/SystemGuardianLink.h"

namespace {

std::string NotePath() {
    const std::string folder = StateFolder::Path();
    return folder.empty() ? std::string() : folder + "/guardian-note";
}

}  // namespace

bool GuardianNote::Write(const std::string& text) {
    const std::string path = NotePath();
    int error = 0;
    return !path.empty() && BinaryFile::WriteAtomically(path, text + "\n", error);
}

std::string GuardianNote::Take() {
    const std::string path = NotePath();
    if (path.empty()) return {};
    std::string note;
    std::string line;
    if (std::ifstream file(path); std::getline(file, line)) {
        note = line;
        ::unlink(path.c_str());
    }
    // The system guardian's, later than any of the test's own guardian: it
    // acts once that one is gone too. The file stays, emptied, for the
    // registrations of programs that run now.
    const std::string system = SystemGuardianLink::NotePath();
    std::ifstream file(system);
    bool any = false;
    while (std::getline(file, line)) {
        if (line.empty()) continue;
        note += (note.empty() ? "" : " ") + line;
        any = true;
    }
    if (any) ::truncate(system.c_str(), 0);
    return note;
}
