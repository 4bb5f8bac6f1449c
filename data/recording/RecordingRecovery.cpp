#include "data/recording/RecordingRecovery.h"

#include "data/CDravikDoc.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"
#include "data/recording/TestRecording.h"

std::string RecordingRecovery::Skipped(const RecordingReader::Recording& recording) {
    const std::size_t n = recording.skippedRecords;
    if (n == 0) return {};
    return Format("%zu damaged %s skipped.", n, n == 1 ? "record was" : "records were");
}

std::string RecordingRecovery::Question(const RecordingReader::Recording& recording) {
    const TestRun& run = *recording.run;
    std::string text = Format("A test was interrupted: %s, started %s, %zu samples (%s).", run.name.c_str(),
                              FormatLocalTime(run.startTime, "%x %X").c_str(), run.samples.size(),
                              FormatDuration(run.LastSampleSeconds()).c_str());
    if (const std::string skipped = Skipped(recording); !skipped.empty()) text += " " + skipped;
    text += " Recover it?";
    for (const std::string& note : recording.notes) text += "\n\n" + note;
    return text;
}

int RecordingRecovery::OfferAll(const std::string& folder, CDravikDoc& doc, Prompter& prompter) {
    int recovered = 0;
    for (auto& recording : RecordingReader::List(folder)) {
        // Set aside already, or still being written.
        if (recording->alive || recording->setAside) continue;
        std::string error;
        if (recording->headerDamaged) {
            // Said once: set aside, it is no longer offered, and recover lists it.
            const auto owned = TestRecording::Adopt(recording->path, error);
            if (owned) owned->Remove();
            prompter.Message("The recording of an interrupted test is damaged: the test's settings cannot be read, so "
                             "it cannot be recovered here.\n\nIt is kept for a rescue by hand: " +
                                 (owned ? RecordingReader::SetAsidePath(recording->path) : recording->path),
                             Prompter::Icon::Exclamation);
            continue;
        }
        const std::string name = recording->run->name;
        if (prompter.Show(Question(*recording), Prompter::Icon::Question, Prompter::Buttons::YesNo) ==
            Prompter::Answer::Yes) {
            if (Recover(*recording, doc, error)) ++recovered;
            else prompter.Message("The test " + name + " could not be recovered (" + error + ").\n\n" +
                                      "Its recording stays: " + recording->path, Prompter::Icon::Exclamation);
            continue;
        }
        // Only a Yes deletes: a box ended unanswered (the program told to
        // end meanwhile) keeps the recording. One with damage is set aside
        // instead.
        const std::string remove = "Delete the recording of " + name + "?\n\nNo keeps it, to recover it later.";
        if (prompter.Show(remove, Prompter::Icon::Question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) continue;
        // Taken over first, so that nothing a live program holds is deleted.
        if (auto owned = TestRecording::Adopt(recording->path, error)) owned->Remove();
        else prompter.Message("The recording of " + name + " could not be deleted (" + error + "): " +
                                  recording->path, Prompter::Icon::Exclamation);
    }
    return recovered;
}

bool RecordingRecovery::Recover(const RecordingReader::Recording& recording, CDravikDoc& doc, std::string& error) {
    if (recording.headerDamaged) {
        error = "its header is damaged: the test's settings cannot be read";
        return false;
    }
    // The test as read once nothing else could write it: its program may
    // have ended only since it was listed.
    std::unique_ptr<RecordingReader::Recording> held;
    auto owned = TestRecording::Adopt(recording.path, error, &held);
    if (!owned) return false;
    doc.AddRecoveredTest(std::move(held->run), std::move(owned));
    return true;
}
