/*
 * Returns the first of two candidates that is a directory, in normalised form: the manual folder
 * beside the program, then the one under the build-time data path. A check that errors counts as
 * absent.
 */
#include "platform/qt/ManualFolder.h"

#include <filesystem>
#include <system_error>

std::string ManualFolder::Find(const std::string& programFolder) {
    const std::filesystem::path program(programFolder);
    const std::filesystem::path beside = program / kName;
    for (const auto& candidate : {beside, program / DRAVIK_DATA_FROM_BIN / kName}) {
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error)) return candidate.lexically_normal().string();
    }
    return beside.string();
}
