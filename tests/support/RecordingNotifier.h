#pragma once

#include <string>
#include <vector>

#include "control/TestEndNotifier.h"

// Keeps every word of a test's end, in order.
class RecordingNotifier : public TestEndNotifier {
public:
    struct Word {
        std::string summary, body;
    };
    std::vector<Word> words;

    void TestEnded(const std::string& summary, const std::string& body) override { words.push_back({summary, body}); }
};
