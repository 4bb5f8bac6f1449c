#pragma once

#include <ctime>

#include "data/DocumentHost.h"

// The host of a document that no test runs into, as the command-line
// conversions use one.
class StandaloneDocumentHost : public DocumentHost {
public:
    explicit StandaloneDocumentHost(std::string folder = ".") : m_strFolder(std::move(folder)) {}

    std::string GetDefaultFolder() const override { return m_strFolder; }
    void SetDefaultFolder(const std::string& folder) override { m_strFolder = folder; }
    bool IsTestRunning() const override { return false; }
    bool IsRunningDocument(const CDravikDoc*) const override { return false; }
    void StopTest() override {}
    void SetTestName(const std::string&) override {}
    std::int64_t WallSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }

private:
    std::string m_strFolder;
};
