#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/DocumentBase.h"
#include "data/TestRun.h"

class DocumentHost;
class TestRecording;

// The document of the chart: the tests shown together, the current one, the
// data ranges the chart scales to, the logging of samples with the stop at
// the cutoff, and the file commands.
class CDravikDoc : public DocumentBase {
public:
    using TestList = std::vector<std::unique_ptr<TestRun>>;

    CDravikDoc(DocumentHost& host, Prompter& prompter, FileDialogs& dialogs, RecentFileList* recent);
    ~CDravikDoc() override;

    double MinVolts() const { return m_dMinVolts; }
    double MaxVolts() const { return m_dMaxVolts; }
    float MinAh() const { return m_fMinAh; }
    float MaxAh() const { return m_fMaxAh; }
    TestRun* Current() const { return m_pCurrent; }
    const TestList& Tests() const { return m_tests; }
    std::size_t TestCount() const { return m_tests.size(); }

    bool AddTest(const std::string& name, std::int32_t type, float capacityAh, std::int32_t cells,
                 float testAmps, float cutoffVolts, std::uint32_t colour);
    // Records the current test in `folder` from now on, so that it outlives
    // this program; false, with `error`, when it cannot.
    bool StartRecording(const std::string& folder, std::string& error);
    TestRecording* RecordingOf(const TestRun* run) const;
    // A test recovered from its recording: on the chart, current, unsaved,
    // and recorded on until it is saved or discarded.
    void AddRecoveredTest(std::unique_ptr<TestRun> run, std::unique_ptr<TestRecording> recording);
    // Tests measured or recovered here that no file holds yet.
    bool HasUnsavedTests() const { return !m_unsaved.empty(); }
    // One logged second of the current test: its volts and what else the
    // second measured.
    void AddSample(std::int32_t seconds, double volts, const SampleExtra& extra = {});
    void RemoveTestByName(const std::string& name);
    void RecomputeRanges();
    bool IsTestRunning() const;
    // The test this document is logging now, if any.
    const TestRun* RunningTest() const;
    // The file that holds `run` as it is, by the path it was opened or saved
    // under; empty for a test no file holds yet.
    std::string FileOf(const TestRun* run) const;

    void Serialize(Archive& ar) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;

    // Commands. Each returns whether it went through. Save and Save As ask
    // for a file, and the current test takes the file's name, in the file
    // and on the chart.
    bool OnFileSave();
    bool OnFileSaveAs() override { return OnFileSave(); }
    // Refuses (false) when saving the unsaved tests was cancelled or failed.
    bool OnFileClose();
    bool OnFileOverlay();
    bool OnFileOpenTest();
    bool OnFileExport();
    // Export's writing, once the file and the dialog's filter are chosen.
    bool ExportTo(const std::string& path, int filterIndex);

    std::string DefaultTitle() const override;
    std::string FilterName() const override;
    std::string FilterExtension() const override;
    std::string DialogFolder() const override;

    // The amp-hours of a sample as the chart and the ranges compute them.
    static float AmpHours(std::int32_t seconds, double testAmps);

    // The title up to its last period: the name proposed for files made from it.
    std::string TitleWithoutExtension() const;

private:
    // The tests are gone from here (discarded, or in a file): so are their
    // recordings.
    void RemoveRecordings();
    // What the samples of some tests span. Amp-hours or volts that are no
    // number span nothing, so that spans join alike in any order.
    struct SampleSpan {
        bool anyAh = false;
        float minAh = 0;
        float maxAh = 0;
        double minVolts = std::numeric_limits<double>::infinity();
        double maxVolts = -std::numeric_limits<double>::infinity();
        void Add(float ah, double volts);
        void Add(const TestRun& test);
        void Add(const SampleSpan& other);
        void AddAh(float ah);
        void AddVolts(double volts) {
            if (volts > maxVolts) maxVolts = volts;
            if (volts < minVolts) minVolts = volts;
        }
    };
    // Widens the ranges to take in `span`.
    void Include(const SampleSpan& span);
    void FinishAhRange();
    // The ranges of the current test, the first `count` tests and `more`.
    void RecomputeRanges(std::size_t count, const SampleSpan& more);

    DocumentHost& m_host;
    double m_dMinVolts = 0;
    double m_dMaxVolts = 0;
    float m_fMinAh = 0;
    float m_fMaxAh = 0;
    TestRun* m_pCurrent = nullptr;
    TestList m_tests;
    // What the samples span before the floor, the ceiling and the no-width
    // rule, kept so that a new sample updates the ranges without visiting
    // every sample again.
    SampleSpan m_samples;
    std::map<const TestRun*, std::unique_ptr<TestRecording>> m_recordings;
    std::set<const TestRun*> m_unsaved;
    std::shared_ptr<const std::string> m_pReading;  // the file being read
    // The file being read had a damaged extension block.
    bool m_bExtensionDamaged = false;
};
