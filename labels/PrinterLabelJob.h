#pragma once

#include <QPainter>
#include <memory>

#include "labels/LabelJob.h"
#include "platform/qt/QPainterSurface.h"

class QPrintDialog;
class QPrinter;
class QWidget;
class WholePdfFile;

// Label sheets on a QPrinter: after the standard print dialog, or straight to
// a printer that is set up already (a PDF file, say).
class PrinterLabelJob : public LabelJob {
public:
    PrinterLabelJob(QPrinter& printer, bool showDialog, QWidget* parent = nullptr);
    ~PrinterLabelJob() override;

    Start Begin() override;
    std::string FailureReason() const override { return m_strFailure; }
    DrawSurface& Surface() override { return *m_pSurface; }
    bool NextPage() override;
    bool End() override;
    void Abort() override;

    // The print dialog's choices for label sheets: all pages, no page
    // numbers, no selection; a PDF file when there is no printer to choose.
    static void SetOptions(QPrintDialog& dialog, bool printersExist);

private:
    QPrinter& m_printer;
    bool m_bShowDialog;
    QWidget* m_pParent;
    QPainter m_painter;
    std::unique_ptr<QPainterSurface> m_pSurface;
    std::unique_ptr<WholePdfFile> m_pFile;
    std::string m_strFailure;
};
