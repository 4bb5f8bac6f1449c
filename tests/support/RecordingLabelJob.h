#pragma once

#include <gtest/gtest.h>

#include "labels/LabelJob.h"
#include "tests/support/RecordingSurface.h"

// A label job that draws on recorders, one per sheet.
class RecordingLabelJob : public LabelJob {
public:
    Start start = Start::Started;
    std::string failure = "the printer Labels did not start.";
    bool ended = false;
    bool aborted = false;
    bool endFails = false;  // the output could not be written
    std::vector<RecordingSurface> sheets;
    RecordingSurface prototype;  // resolution and offsets of the "printer"

    RecordingLabelJob() {
        prototype.printing = true;
        prototype.horzRes = 5100;
        prototype.vertRes = 6600;
        prototype.logPixelsX = prototype.logPixelsY = 600;
    }
    Start Begin() override {
        if (start == Start::Started) sheets.push_back(prototype);
        return start;
    }
    std::string FailureReason() const override { return failure; }
    DrawSurface& Surface() override { return Current(); }
    bool NextPage() override {
        RecordingSurface next = prototype;
        next.SelectFont(Current().CurrentFont());
        sheets.push_back(next);
        return true;
    }
    bool End() override {
        ended = true;
        return !endFails;
    }
    void Abort() override { aborted = true; }

private:
    // The sheet being drawn; drawing before Begin is the printer's fault, and
    // fails the test rather than the whole test binary.
    RecordingSurface& Current() {
        if (sheets.empty()) {
            ADD_FAILURE() << "the label job was drawn on before Begin";
            sheets.push_back(prototype);
        }
        return sheets.back();
    }
};
