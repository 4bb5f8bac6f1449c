#pragma once

#include <ctime>
#include <functional>

#include "data/DocumentHost.h"

// The host of a document that no test runs into, as the command-line
// conversions use one. Its news goes to `news`, when given.
class StandaloneDocumentHost : public DocumentHost {
public:
    using News = std::function<void(const std::string&)>;

    explicit StandaloneDocumentHost(std::string folder = ".", News news = {})
        : m_strFolder(std::move(folder)), m_news(std::move(news)) {}

    std::string GetDefaultFolder() const override { return m_strFolder; }
    void SetDefaultFolder(const std::string& folder) override { m_strFolder = folder; }
    bool IsTestRunning() const override { return false; }
    bool IsRunningDocument(const CDravikDoc*) const override { return false; }
    void StopTest() override {}
    void SetTestName(const std::string&) override {}
    std::int64_t WallSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }
    void ShowStatus(const std::string& text) override {
        if (m_news) m_news(text);
    }

private:
    std::string m_strFolder;
    News m_news;
};
