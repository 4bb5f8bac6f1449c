/*
 * Runs a label print job on a QPrinter. Begin names the document, shows the print dialog when
 * asked to, then opens a QPainter on the printer and wraps it in a surface. End finishes the
 * painter and commits the WholePdfFile, and Abort drops it. m_strFailure holds the reason of the
 * last Begin or End that failed.
 */
#include "labels/PrinterLabelJob.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "labels/LabelPrinter.h"
#include "data/BinaryFile.h"
#include "data/FrameworkMessages.h"
#include "platform/qt/ChartPrinter.h"
#include "platform/qt/WholePdfFile.h"

PrinterLabelJob::PrinterLabelJob(QPrinter& printer, bool showDialog, QWidget* parent)
    : m_printer(printer), m_bShowDialog(showDialog), m_pParent(parent) {}

// A job that was begun but neither ended nor aborted still has its painter ended here.
PrinterLabelJob::~PrinterLabelJob() {
    if (m_painter.isActive()) m_painter.end();
}

void PrinterLabelJob::SetOptions(QPrintDialog& dialog, bool printersExist) {
    dialog.setOption(QAbstractPrintDialog::PrintToFile, !printersExist);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
}

LabelJob::Start PrinterLabelJob::Begin() {
    m_strFailure.clear();
    // Named before the dialog, which proposes a file name from it.
    m_printer.setDocName(LabelPrinter::kJobName);
    m_printer.setPrintRange(QPrinter::AllPages);
    if (m_bShowDialog) {
        QPrintDialog dialog(&m_printer, m_pParent);
        SetOptions(dialog, !QPrinterInfo::availablePrinterNames().isEmpty());
        if (dialog.exec() != QDialog::Accepted) return Start::Cancelled;
    }
    m_pFile = std::make_unique<WholePdfFile>(m_printer);
    if (!m_painter.begin(&m_printer)) {
        m_pFile.reset();
        const QString file = m_printer.outputFileName();
        // The reason follows the output: a PDF with no file name, a PDF file that could not be
        // written, or the named printer.
        if (m_printer.outputFormat() == QPrinter::PdfFormat && file.isEmpty())
            m_strFailure = "no printer is set up and no file was chosen.";
        else if (m_printer.outputFormat() == QPrinter::PdfFormat)
            m_strFailure = "the file " + file.toStdString() + " could not be written.";
        else
            m_strFailure = "the printer " + m_printer.printerName().toStdString() + " did not start.";
        return Start::Failed;
    }
    m_pSurface = std::make_unique<QPainterSurface>(m_painter, ChartPrinter::CapsOf(m_printer));
    return Start::Started;
}

bool PrinterLabelJob::NextPage() { return m_printer.newPage(); }

bool PrinterLabelJob::End() {
    if (m_painter.isActive()) m_painter.end();
    int error = 0;
    // The painter is ended before the commit; a job with no file object counts as written.
    const bool written = !m_pFile || m_pFile->Commit(error);
    if (!written)
        m_strFailure = BinaryFile::ErrorMessage(error, m_pFile->Path(), FrameworkMessages::kFailedToSave, true);
    m_pFile.reset();
    return written;
}

void PrinterLabelJob::Abort() {
    ChartPrinter::Abort(m_painter, m_printer);
    m_pFile.reset();  // nothing of the file is written
}
