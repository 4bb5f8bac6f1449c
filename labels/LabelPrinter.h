#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chart/DrawSurface.h"

class LabelJob;
class Prompter;
class TestRun;

// Label sheets of 30 labels, 3 columns by 10 rows: one label for every test
// of the chosen files, with the application's title above the test's label
// text, centred in its row and cut at the row's bottom.
class LabelPrinter {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 10;
    static constexpr const char* kJobName = "FNM Ardan Labels";

    // Cancelled: the print dialog was cancelled. NotStarted: the printer did
    // not start; NotWritten: what was printed could not be written; the
    // job's FailureReason() says why.
    enum class Outcome { Printed, Cancelled, NotStarted, Stopped, NotWritten };

    // `reading` is told of each file before it is read.
    LabelPrinter(LabelJob& job, Prompter& prompter, std::function<void(const std::string&)> reading = {})
        : m_job(job), m_prompter(prompter), m_reading(std::move(reading)) {}

    // Stopped: a file could not be read; its message was shown and the job
    // cancelled at the printer.
    Outcome PrintLabelSheets(const std::vector<std::string>& paths);
    // From the surface's resolution and physical offsets.
    void ComputeGeometry(const DrawSurface& dc);
    void PrintLabel(const TestRun& test, int n);

    int m_nOriginX = 0, m_nOriginY = 0;
    int m_nLeftInset = 0, m_nRightInset = 0;
    int m_nColumnPitch = 0, m_nRowPitch = 0;

private:
    bool PrintFile(const std::string& path, int& n);

    LabelJob& m_job;
    Prompter& m_prompter;
    std::function<void(const std::string&)> m_reading;
    DrawSurface::Font m_font;
};
