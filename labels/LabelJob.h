#pragma once

#include <string>

class DrawSurface;

// A print job of label sheets: its own document at the printer.
class LabelJob {
public:
    enum class Start { Started, Cancelled, Failed };

    virtual ~LabelJob() = default;
    // Print dialog, printer, document and first page. Cancelled: the user
    // said no in the print dialog; Failed: the printer or file would not
    // start, for the reason FailureReason() gives.
    virtual Start Begin() = 0;
    virtual std::string FailureReason() const = 0;
    virtual DrawSurface& Surface() = 0;
    virtual bool NextPage() = 0;
    // Finishes the job; false when what was printed could not be written
    // (a PDF file on a full disk), for the reason FailureReason() gives.
    virtual bool End() = 0;
    // Stops the job so that nothing of it stays queued at the printer.
    virtual void Abort() = 0;
};
