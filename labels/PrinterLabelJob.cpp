#include "labels/PrinterLabelJob.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

#include "labels/LabelPrinter.h"
#include "platform/ChartPrinter.h"

PrinterLabelJob::PrinterLabelJob(QPrinter& printer, bool showDialog, QWidget* parent)
    : m_printer(printer), m_bShowDialog(showDialog), m_pParent(parent) {}

PrinterLabelJob::~PrinterLabelJob() {
    if (m_painter.isActive()) m_painter.end();
}

bool PrinterLabelJob::Begin() {
    if (m_bShowDialog) {
        QPrintDialog dialog(&m_printer, m_pParent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    m_printer.setDocName(LabelPrinter::kJobName);
    if (!m_painter.begin(&m_printer)) return false;
    m_pSurface = std::make_unique<QPainterSurface>(m_painter, ChartPrinter::CapsOf(m_printer));
    return true;
}

bool PrinterLabelJob::NextPage() { return m_printer.newPage(); }

void PrinterLabelJob::End() {
    if (m_painter.isActive()) m_painter.end();
}

void PrinterLabelJob::Abort() {
    m_printer.abort();
    if (m_painter.isActive()) m_painter.end();
    // A file being printed into goes too: no half job is left behind.
    if (!m_printer.outputFileName().isEmpty()) QFile::remove(m_printer.outputFileName());
}
