#pragma once

class DrawSurface;

// A print job of label sheets: its own document at the printer.
class LabelJob {
public:
    virtual ~LabelJob() = default;
    // Print dialog, printer, document and first page; false when any of it
    // does not happen (a cancelled dialog, say).
    virtual bool Begin() = 0;
    virtual DrawSurface& Surface() = 0;
    virtual bool NextPage() = 0;
    virtual void End() = 0;
    // Stops the job so that nothing of it stays queued at the printer.
    virtual void Abort() = 0;
};
