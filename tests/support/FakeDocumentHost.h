/*
 * Answers the document's host calls from public fields that a test sets beforehand and reads
 * afterwards; StopTest counts each call and clears both the running flag and the running document.
 */
#pragma once

#include <string>
#include <vector>

#include "data/DocumentHost.h"

// The application side of a document under test.
class FakeDocumentHost : public DocumentHost {
public:
    std::string folder = "/tmp";
    bool running = false;
    const CDravikDoc* runningDoc = nullptr;
    int stops = 0;
    std::string testName = "unset";
    std::int64_t now = 1000000000;
    std::vector<std::string> statusNews;

    std::string GetDefaultFolder() const override { return folder; }
    void SetDefaultFolder(const std::string& f) override { folder = f; }
    bool IsTestRunning() const override { return running; }
    // True only while running is set and doc is the same pointer as runningDoc.
    bool IsRunningDocument(const CDravikDoc* doc) const override { return running && doc == runningDoc; }
    void StopTest() override {
        ++stops;
        running = false;
        runningDoc = nullptr;
    }
    void SetTestName(const std::string& name) override { testName = name; }
    std::int64_t WallSeconds() override { return now; }
    void ShowStatus(const std::string& text) override { statusNews.push_back(text); }
};
