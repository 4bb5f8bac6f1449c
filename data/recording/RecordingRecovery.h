#pragma once

#include <string>

#include "data/recording/RecordingReader.h"

class CDravikDoc;
class Prompter;

// Tests that a program left behind when it ended unexpectedly: their
// recordings, offered to the user at the next start and taken back into a
// document.
class RecordingRecovery {
public:
    // "A test was interrupted: ..., Recover it?", with the damaged records
    // skipped and what the guardian noted, if it ran.
    static std::string Question(const RecordingReader::Recording& recording);
    // "2 damaged records were skipped."; empty when none were.
    static std::string Skipped(const RecordingReader::Recording& recording);
    // Asks about each recording in `folder` whose program is gone: Yes adds
    // the test to `doc`, unsaved; No asks whether to delete the recording
    // (No keeps it for later). One whose header is damaged is set aside
    // with a message. Returns how many tests were recovered.
    static int OfferAll(const std::string& folder, CDravikDoc& doc, Prompter& prompter);
    // Takes the recording over and adds its test to `doc`; false, with
    // `error`, when its program still runs or its header is damaged.
    static bool Recover(const RecordingReader::Recording& recording, CDravikDoc& doc, std::string& error);
};
