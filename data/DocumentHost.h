#pragma once

#include <cstdint>
#include <string>

class CDravikDoc;
class TestRun;

// What the document relies on from the application: its default folder, the
// test state, the test-settings bar's name box and the status bar.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    virtual std::string GetDefaultFolder() const = 0;
    virtual void SetDefaultFolder(const std::string& folder) = 0;
    // The test state is Running.
    virtual bool IsTestRunning() const = 0;
    // The test state is not Stopped and `doc` holds the running test.
    virtual bool IsRunningDocument(const CDravikDoc* doc) const = 0;
    virtual void StopTest() = 0;
    // The running test of `doc` stopped at its cutoff (its tested capacity set).
    virtual void TestCompleted(const TestRun&) {}
    virtual void SetTestName(const std::string& name) = 0;
    virtual std::int64_t WallSeconds() = 0;
    // News the user should see without a box, such as a file whose extra
    // values were damaged.
    virtual void ShowStatus(const std::string& text) = 0;
};
