#pragma once

#include <QString>

#include <string>
#include <thread>

class QPrinter;

// A print into a PDF file, written whole or not at all. The PDF engine
// reports no failed write (a full disk leaves a cut file and a success), so
// its output goes through a pipe into memory, and the file is then written
// from there with every write checked, into a temporary file renamed into
// place. A print that is stopped or fails leaves no file behind.
class WholePdfFile {
public:
    // Takes the printer's output over when it prints into a PDF file; for
    // a printer of paper it does nothing.
    explicit WholePdfFile(QPrinter& printer);
    // Gives the printer its file name back; what was not committed is dropped.
    ~WholePdfFile();
    WholePdfFile(const WholePdfFile&) = delete;
    WholePdfFile& operator=(const WholePdfFile&) = delete;

    bool Active() const { return m_nWrite >= 0 || m_reader.joinable(); }
    // The file, once the painter has ended: false with `error` (errno) when
    // it could not be written. True for a printer of paper.
    bool Commit(int& error);
    // The file asked for, as the printer had it.
    const std::string& Path() const { return m_strPath; }

private:
    void Close();

    QPrinter& m_printer;
    QString m_originalName;
    std::string m_strPath;
    int m_nWrite = -1;
    int m_nRead = -1;
    std::string m_bytes;
    std::thread m_reader;
};
