// The test-file reader on any bytes, as dravik-cli info reads a file and as
// the document opens one, and the chart of what was read, drawn as the
// window and dravik-cli chart draw it and as its first printed page. A file
// the document refuses comes with a message; the JSON of what info reads is
// always valid UTF-8.
#include <sys/mman.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/InfoCommand.h"
#include "app/NoFileDialogs.h"
#include "chart/CDravikView.h"
#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/CDravikDoc.h"
#include "data/StandaloneDocumentHost.h"
#include "data/TestFileReader.h"
#include "data/TextDecoding.h"
#include "platform/qt/QPainterSurface.h"
#include "tests/support/RecordingPrompter.h"

namespace {

int g_file = -1;
std::string g_path;

// The chart of the document on a small image, as a screen or as a printer's page.
void Draw(CDravikDoc& doc, bool printing) {
    CDravikView view(&doc, nullptr);
    view.OnInitialUpdate();
    QImage image(printing ? 425 : 320, printing ? 550 : 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface::Caps caps;
    caps.horzRes = image.width();
    caps.vertRes = image.height();
    caps.printing = printing;
    if (printing) {
        caps.logPixelsX = caps.logPixelsY = 50;
        view.m_nScreenWidth = 320;
        view.OnPreparePrinting(true);
        view.OnPrepareDC(1);
    } else {
        view.SetClientSize(image.width(), image.height());
    }
    QPainterSurface surface(painter, caps);
    view.OnDraw(surface);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts and images need a GUI application; no display. Kept to the end,
    // so that the font library's caches stay reachable.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const application = new QGuiApplication(*argc, *argv);
    (void)application;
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
    FileHandle file = BinaryFile::OpenForReading(g_path, fileSize, error);
    if (!file.IsOpen() || fileSize != size) std::abort();
    try {
        if (size > 0) {
            Archive ar = Archive::FromFile(file, fileSize);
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
    if (outcome == DocumentBase::OpenOutcome::Opened && doc.TestCount() > 0) {
        Draw(doc, false);
        Draw(doc, true);
    }
    return 0;
}
