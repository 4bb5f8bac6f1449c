#include "data/recording/RecordingRecovery.h"

#include <unistd.h>

#include "data/CDravikDoc.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"
#include "data/recording/TestRecording.h"

std::string RecordingRecovery::Question(const RecordingReader::Recording& recording) {
    const TestRun& run = *recording.run;
    std::string text = Format("A test was interrupted: %s, started %s, %zu samples (%s). Recover it?",
                              run.name.c_str(), FormatLocalTime(run.startTime, "%x %X").c_str(), run.samples.size(),
                              FormatDuration(run.LastSampleSeconds()).c_str());
    for (const std::string& note : recording.notes) text += "\n\n" + note;
    return text;
}

int RecordingRecovery::OfferAll(const std::string& folder, CDravikDoc& doc, Prompter& prompter) {
    int recovered = 0;
    for (auto& recording : RecordingReader::List(folder)) {
        if (recording->alive) continue;
        const std::string name = recording->run->name;
        std::string error;
        if (prompter.Show(Question(*recording), Prompter::Icon::Question, Prompter::Buttons::YesNo) ==
            Prompter::Answer::Yes) {
            if (Recover(*recording, doc, error)) ++recovered;
            else prompter.Message("The test " + name + " could not be recovered (" + error + ").\n\n" +
                                      "Its recording stays: " + recording->path, Prompter::Icon::Exclamation);
            continue;
        }
        // Only a Yes deletes: a box ended unanswered (the program told to
        // end meanwhile) keeps the recording.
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
    // The test as read once nothing else could write it: its program may
    // have ended only since it was listed.
    std::unique_ptr<RecordingReader::Recording> held;
    auto owned = TestRecording::Adopt(recording.path, error, &held);
    if (!owned) return false;
    doc.AddRecoveredTest(std::move(held->run), std::move(owned));
    return true;
}
