#include "platform/qt/WholePdfFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QPrinter>

#include <cerrno>

#include "data/BinaryFile.h"

WholePdfFile::WholePdfFile(QPrinter& printer) : m_printer(printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;  // then the engine writes the file itself, as ever
    m_nRead = fds[0];
    m_nWrite = fds[1];
    m_originalName = printer.outputFileName();
    m_strPath = m_originalName.toLocal8Bit().toStdString();
    // Drained as the engine writes, so that it never waits on a full pipe.
    m_reader = std::thread([this] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_nRead, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            m_bytes.append(buffer, static_cast<std::size_t>(n));
        }
    });
    printer.setOutputFileName(QString("/proc/self/fd/%1").arg(m_nWrite));
}

WholePdfFile::~WholePdfFile() { Close(); }

void WholePdfFile::Close() {
    if (!Active()) return;
    // The engine has closed its own descriptor of the pipe with the
    // painter; with this one gone the reader meets the end.
    ::close(m_nWrite);
    m_nWrite = -1;
    m_reader.join();
    ::close(m_nRead);
    m_nRead = -1;
    m_printer.setOutputFileName(m_originalName);
}

bool WholePdfFile::Commit(int& error) {
    if (!Active()) return true;
    Close();
    return BinaryFile::WriteAtomically(m_strPath, m_bytes, error);
}
