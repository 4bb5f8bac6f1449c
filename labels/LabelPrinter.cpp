/*
 * Prints one label for each test of the given files on sheets of kColumns by kRows, all through
 * one LabelJob. PrintLabelSheets starts the job and sets the font and the geometry; PrintFile then
 * reads each file's tests in order, and PrintLabel draws each one at slot n. The slot carries
 * across files, so a new file carries on the current sheet.
 */
#include "labels/LabelPrinter.h"

#include <algorithm>

#include "chart/CDravikView.h"
#include "chart/TextWrapper.h"
#include "data/AppStrings.h"
#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/FrameworkMessages.h"
#include "data/Prompter.h"
#include "data/TestFileReader.h"
#include "data/TestRun.h"
#include "labels/LabelJob.h"

void LabelPrinter::ComputeGeometry(const DrawSurface& dc) {
    const int px = dc.GetDeviceCaps(DrawSurface::kLogPixelsX);
    const int py = dc.GetDeviceCaps(DrawSurface::kLogPixelsY);
    // Measured from the paper's edge, not from the printable area.
    m_nOriginX = static_cast<int>(0.19 * px) - dc.GetDeviceCaps(DrawSurface::kPhysicalOffsetX);
    m_nOriginY = static_cast<int>(0.5 * py) - dc.GetDeviceCaps(DrawSurface::kPhysicalOffsetY);
    m_nLeftInset = static_cast<int>(0.125 * px);
    m_nRightInset = static_cast<int>((2.75 - 2.63) * px);  // 0.12 inch between the columns
    m_nColumnPitch = static_cast<int>(2.75 * px);
    m_nRowPitch = py;
}

LabelPrinter::Outcome LabelPrinter::PrintLabelSheets(const std::vector<std::string>& paths) {
    switch (m_job.Begin()) {
        case LabelJob::Start::Started: break;
        case LabelJob::Start::Cancelled: return Outcome::Cancelled;
        case LabelJob::Start::Failed: return Outcome::NotStarted;
    }
    DrawSurface& dc = m_job.Surface();
    m_font = DrawSurface::Font{"Arial", CDravikView::PointsToHeight(dc, 90), 400, 0};
    dc.SelectFont(m_font);
    ComputeGeometry(dc);
    int n = 0;
    for (const std::string& path : paths) {
        // The first file that cannot be read stops everything: the job is aborted at the printer,
        // so nothing is kept of the sheets drawn so far.
        if (!PrintFile(path, n)) {
            m_job.Abort();
            return Outcome::Stopped;
        }
    }
    // Only once every file has been read does End decide between Printed and NotWritten.
    return m_job.End() ? Outcome::Printed : Outcome::NotWritten;
}

bool LabelPrinter::PrintFile(const std::string& path, int& n) {
    if (m_reading) m_reading(path);
    std::size_t size = 0;
    int error = 0;
    FileHandle file = BinaryFile::OpenForReading(path, size, error);
    if (!file.IsOpen()) {
        m_prompter.Message(BinaryFile::ErrorMessage(error, path, FrameworkMessages::kFailedToOpen, false),
                           Prompter::Icon::Exclamation);
        return false;
    }
    try {
        Archive ar = Archive::FromFile(file, size);
        // A count of zero or less draws nothing for this file, and the file still counts as read.
        const std::int32_t count = TestFileReader::ReadHeader(ar);
        for (std::int32_t i = 0; i < count; ++i) {
            TestRun test;
            test.Serialize(ar);
            // A new sheet only when the 31st label is due.
            if (n >= kColumns * kRows) {
                m_job.NextPage();
                // The font is selected again on the surface of the new page.
                m_job.Surface().SelectFont(m_font);
                n = 0;
            }
            PrintLabel(test, n);
            ++n;
        }
    } catch (const ArchiveException&) {
        m_prompter.Message(FrameworkMessages::kInvalidFormat, Prompter::Icon::Exclamation);
        return false;
    }
    return true;
}

void LabelPrinter::PrintLabel(const TestRun& test, int n) {
    DrawSurface& dc = m_job.Surface();
    // Slot n = 4 is column 1 and row 1: x0 is one column pitch right of the origin, and y0 is one
    // row pitch down.
    const int x0 = m_nOriginX + (n % kColumns) * m_nColumnPitch;
    const int y0 = m_nOriginY + (n / kColumns) * m_nRowPitch;
    std::string text = std::string(AppStrings::kAppTitle) + "\r\n";
    test.LabelText(text);
    const int left = x0 + m_nLeftInset, right = x0 + m_nColumnPitch - m_nRightInset;
    const int height = TextWrapper::MeasureBottom(dc, {left, 0, right, 0}, text);
    // Example: with a row of 600 and text 200 high, the offset is 200, which centres the text.
    // Text taller than the row starts at the row's top, and the rectangle cuts it at the row's
    // bottom.
    const int offset = std::max(0, (m_nRowPitch - height) / 2);
    TextWrapper::Draw(dc, {left, y0 + offset, right, y0 + m_nRowPitch}, text);
}
