#include "platform/unattended/GuardianNote.h"

#include <unistd.h>

#include <fstream>

#include "data/BinaryFile.h"
#include "platform/unattended/StateFolder.h"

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
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) return {};
    ::unlink(path.c_str());
    return line;
}
