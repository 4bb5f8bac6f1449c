#pragma once

#include <string>

// Tells the user, away from the window, that a test has stopped by itself
// (cutoff, a limit, a lost analyzer): a desktop notification where the
// desktop has a service for them. Nothing is said where none answers.
class TestEndNotifier {
public:
    virtual ~TestEndNotifier() = default;
    virtual void TestEnded(const std::string& summary, const std::string& body) = 0;
};
