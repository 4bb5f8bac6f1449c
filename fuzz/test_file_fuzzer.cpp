// The test-file reader on any bytes, as dravik-cli info reads a file and as
// the document opens one. A file the document refuses comes with a message;
// the JSON of what info reads is always valid UTF-8.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/InfoCommand.h"
#include "app/NoFileDialogs.h"
#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/CDravikDoc.h"
#include "data/StandaloneDocumentHost.h"
#include "data/TestFileReader.h"
#include "data/TextDecoding.h"
#include "tests/support/RecordingPrompter.h"

namespace {

int g_file = -1;
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file lives in memory; its /proc name opens it like any path.
    g_file = memfd_create("fuzz.bt1", 0);
    if (g_file < 0) std::abort();
    g_path = "/proc/self/fd/" + std::to_string(g_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(g_file, 0) != 0 || pwrite(g_file, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

    // As info: the records straight from the file.
    std::size_t fileSize = 0;
    int error = 0;
    const UniqueFd file = BinaryFile::OpenForReading(g_path, fileSize, error);
    if (!file.IsOpen() || fileSize != size) std::abort();
    try {
        if (size > 0) {
            Archive ar = Archive::FromFile(file.Get(), fileSize);
            const auto runs = TestFileReader::ReadRecords(ar);
            if (!TextDecoding::IsValidUtf8(InfoCommand::Json(runs))) std::abort();
        }
    } catch (const ArchiveException&) {
    }

    // As the document opens it: refused with a message, or opened.
    StandaloneDocumentHost host;
    RecordingPrompter prompter;
    NoFileDialogs dialogs;
    CDravikDoc doc(host, prompter, dialogs, nullptr);
    const auto outcome = doc.OpenDocumentFile(g_path);
    if (outcome == DocumentBase::OpenOutcome::Failed && prompter.shown.empty()) std::abort();
    return 0;
}
