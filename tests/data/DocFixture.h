/*
 * Fixture for the document tests: builds a CDravikDoc over a fake host, a recording prompter,
 * scripted file dialogs and a recent-file list, all rooted in a fresh temporary folder. It also
 * registers a view that records every update hint the document sends.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "data/Archive.h"
#include "data/CDravikDoc.h"
#include "data/DocumentView.h"
#include "data/RecentFileList.h"
#include "data/TestFileReader.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

// Records the hints a document sends its views.
class HintRecorder : public DocumentView {
public:
    std::vector<long> hints;
    void OnUpdate(DocumentView*, long hint) override { hints.push_back(hint); }
};

class DocTest : public ::testing::Test {
protected:
    // The host's folder is the temporary folder, so the document's default paths land there.
    DocTest() {
        host.folder = folder.Path().string();
        doc.AddView(&view);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.File(name);
        WriteFile(path, bytes);
        return path;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& t : doc.Tests()) names.push_back(t->name);
        return names;
    }
    // The names of the tests a test file holds, in its order.
    static std::vector<std::string> LoadNames(const std::string& path) {
        // Reads the records straight from the file with TestFileReader rather than through the
        // document, so the result shows what was actually written.
        const std::string bytes = ReadFile(path);
        Archive ar(bytes);
        std::vector<std::string> names;
        for (const auto& run : TestFileReader::ReadRecords(ar)) names.push_back(run->name);
        return names;
    }

    TempFolder folder;
    FakeDocumentHost host;
    RecordingPrompter prompter;
    ScriptedFileDialogs dialogs;
    RecentFileList recent;
    // Declared after the objects it takes, since members are built in declaration order.
    CDravikDoc doc{host, prompter, dialogs, &recent};
    HintRecorder view;
};
