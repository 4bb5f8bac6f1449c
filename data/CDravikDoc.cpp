/*
 * Keeps the tests shown on one chart, the current test and the volt and amp-hour ranges the chart
 * scales to, and adds the file commands on top of DocumentBase. Samples reach the current test
 * through AddSample. AddSample widens the ranges from the kept span m_samples, or recomputes them
 * from every test when a second is replaced, and the views are told after each change. Tests
 * measured or recovered here sit in m_unsaved, and may have a TestRecording keyed by the same
 * pointer, until a save or a discard drops both. Loading runs through Serialize, called by the
 * base class while m_pReading holds the path OnOpenDocument set.
 */
#include "data/CDravikDoc.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "data/AppStrings.h"
#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/DocumentHost.h"
#include "data/FileDialogs.h"
#include "data/FrameworkMessages.h"
#include "data/PlotPalette.h"
#include "data/Prompter.h"
#include "data/TestFileReader.h"
#include "data/TextFormat.h"
#include "data/recording/TestRecording.h"

namespace {

// The part of a path before its last separator, when that is not the first
// character; empty otherwise.
std::string FolderOf(const std::string& path) {
    // For "/data/cell.dvk" this gives "/data"; for "/cell.dvk" or "cell.dvk" it gives empty, and
    // callers then leave the default folder as it was.
    const auto at = path.find_last_of('/');
    return at == std::string::npos || at == 0 ? std::string() : path.substr(0, at);
}

// Drops the text from the last period on, so "cell7.dvk" gives "cell7" and "a.b.c" gives "a.b";
// text with no period, or whose only period comes first, as ".dvk", comes back whole.
std::string CutAtLastPeriod(const std::string& text) {
    const auto at = text.find_last_of('.');
    return at == std::string::npos || at == 0 ? text : text.substr(0, at);
}

}  // namespace

CDravikDoc::CDravikDoc(DocumentHost& host, Prompter& prompter, FileDialogs& dialogs, RecentFileList* recent)
    : DocumentBase(prompter, dialogs, recent), m_host(host) {
    SetTitle(AppStrings::kDefaultTitle);
}

CDravikDoc::~CDravikDoc() = default;

// The product is taken in double and narrowed once, with testAmps first narrowed to float: 1800
// seconds at 2 A give 1.0 Ah, and 7200 seconds at 0.5 A give 1.0 Ah.
float CDravikDoc::AmpHours(std::int32_t seconds, double testAmps) {
    return static_cast<float>(seconds * (1.0 / 3600) * static_cast<float>(testAmps));
}

bool CDravikDoc::AddTest(const std::string& name, std::int32_t type, float capacityAh, std::int32_t cells,
                         float testAmps, float cutoffVolts, std::uint32_t colour) {
    // SetPathName just below replaces this title with the proposed file name and its extension.
    SetTitle(name);
    // The name only names the file: separators in it must not lead elsewhere.
    std::string fileName = name;
    std::replace(fileName.begin(), fileName.end(), '/', '_');
    // The proposed path is the host's default folder plus the name, so "A/B" is proposed as that
    // folder's A_B with the document extension; no file of record matches it, so DoFileSave asks
    // before saving over it.
    SetPathName(m_host.GetDefaultFolder() + "/" + fileName + AppStrings::kExtension);

    // The test's start is the host's wall clock in seconds, narrowed to 32 bits.
    auto run = std::make_unique<TestRun>(static_cast<std::int32_t>(m_host.WallSeconds()));
    run->name = name;
    run->description = name;
    run->profile.capacityAh = capacityAh;
    run->profile.type = type;
    run->profile.cells = cells;
    run->testAmps = testAmps;
    run->cutoffOn = 1;
    // The cutoff arrives for the whole pack and is kept per cell, so 10.5 V over 6 cells is 1.75 V
    // per cell; RecomputeRanges multiplies it back by the cell count.
    run->cutoffPerCell = cutoffVolts / cells;
    run->penStyle = 0;
    run->penWidth = 2;
    run->colour = colour;
    // Type defaults are applied only after the profile fields are set, and the description is
    // built after that, so it describes the completed profile.
    run->profile.ApplyTypeDefaults();
    run->description = Format("%s @ %.2fA", run->profile.DescribeWithCapacity().c_str(), run->testAmps);

    // The raw pointer is taken before the move; the object a unique_ptr owns does not move, so
    // m_pCurrent and the m_unsaved key stay valid once the test is in m_tests. It must be set
    // before RecomputeRanges, which does nothing without a current test.
    m_pCurrent = run.get();
    m_unsaved.insert(run.get());
    m_tests.push_back(std::move(run));
    RecomputeRanges();
    UpdateAllViews(nullptr, 0);
    return true;
}

bool CDravikDoc::StartRecording(const std::string& folder, std::string& error) {
    // Only the current test can be recorded; assigning into the map destroys any earlier recording
    // of the same test.
    if (!m_pCurrent) return false;
    auto recording = TestRecording::Create(folder, *m_pCurrent, error);
    if (!recording) return false;
    m_recordings[m_pCurrent] = std::move(recording);
    return true;
}

TestRecording* CDravikDoc::RecordingOf(const TestRun* run) const {
    const auto it = m_recordings.find(run);
    return it == m_recordings.end() ? nullptr : it->second.get();
}

void CDravikDoc::AddRecoveredTest(std::unique_ptr<TestRun> run, std::unique_ptr<TestRecording> recording) {
    // Only a recovered test that is the first on the chart names the document; one that joins
    // others leaves the title alone.
    if (m_tests.empty()) SetTitle(run->name);
    // The colour follows the test's place: with three tests already shown it takes ForIndex(3).
    run->colour = PlotPalette::ForIndex(m_tests.size());
    m_pCurrent = run.get();
    m_unsaved.insert(run.get());
    if (recording) m_recordings[run.get()] = std::move(recording);
    m_tests.push_back(std::move(run));
    RecomputeRanges();
    UpdateAllViews(nullptr, 0);
    // The document is marked modified because the recovered test is in no file yet.
    SetModifiedFlag();
}

void CDravikDoc::RemoveRecordings() {
    // Each recording is told to remove itself before the map destroys it. m_unsaved is emptied
    // too, since every caller here has just saved or discarded the tests.
    for (auto& [run, recording] : m_recordings) recording->Remove();
    m_recordings.clear();
    m_unsaved.clear();
}

void CDravikDoc::AddSample(std::int32_t seconds, double volts, const SampleExtra& extra) {
    TestRun* run = m_pCurrent;
    if (!run) return;
    // Insert is true for a second not yet held; the single sample then only widens the kept span,
    // with no pass over the other samples.
    if (run->samples.Insert(seconds, volts, extra)) {
        SampleSpan sample;
        sample.Add(AmpHours(seconds, run->testAmps), volts);
        Include(sample);
        FinishAhRange();
    } else {
        RecomputeRanges();  // a replaced voltage may have been an extreme
    }
    // The views get the sample's second as the hint.
    UpdateAllViews(nullptr, seconds);
    SetModifiedFlag();
    TestRecording* recording = RecordingOf(run);
    // The recording gets the sample before the cutoff is checked, so a test's last sample is in it
    // too.
    if (recording) recording->AppendSample(seconds, volts, extra);
    // At the cutoff the host stops the test first, and the tested amp-hours are then taken from
    // the last second: 5400 seconds at 2 A give 3.0 Ah.
    if (run->CutoffReached(volts)) {
        m_host.StopTest();
        run->testedAh = seconds * run->testAmps / 3600;
        if (recording) recording->SetTestedAh(run->testedAh);
        m_host.TestCompleted(*run);
        GetPrompter().Message(AppStrings::kTestComplete, Prompter::Icon::Information);
    }
}

void CDravikDoc::RemoveTestByName(const std::string& name) {
    // The last test is never removed, so m_tests.front() below always exists.
    if (m_tests.size() < 2) return;
    // Only the first test with that name is removed.
    const auto it = std::find_if(m_tests.begin(), m_tests.end(),
                                 [&](const std::unique_ptr<TestRun>& t) { return t->name == name; });
    if (it == m_tests.end()) return;
    // The running test stays, and stays current: its samples must not go
    // into another test.
    const TestRun* running = RunningTest();
    if (it->get() == running) return;
    // The recording and the unsaved mark are dropped while the test still exists, because both are
    // keyed by its pointer.
    if (TestRecording* recording = RecordingOf(it->get())) recording->Remove();
    m_recordings.erase(it->get());
    m_unsaved.erase(it->get());
    m_tests.erase(it);
    // With no test running, the first test becomes current, even when the removed test was not the
    // current one.
    m_pCurrent = running ? m_pCurrent : m_tests.front().get();
    RecomputeRanges();
    UpdateAllViews(nullptr, 0);
}

void CDravikDoc::Include(const SampleSpan& span) {
    // Only volts are widened here; the amp-hour range comes from m_samples through FinishAhRange,
    // which every caller runs after.
    m_samples.Add(span);
    if (span.maxVolts > m_dMaxVolts) m_dMaxVolts = span.maxVolts;
    if (span.minVolts < m_dMinVolts) m_dMinVolts = span.minVolts;
}

void CDravikDoc::FinishAhRange() {
    // With no amp-hours, or with one value only, the range becomes 0 to 0.01, so a single sample
    // at 1.5 Ah gives 0..0.01. The upper end is at least 0.01, so amp-hours from -0.5 to -0.2 give
    // -0.5..0.01.
    m_fMinAh = m_samples.anyAh ? m_samples.minAh : 0.0f;
    m_fMaxAh = m_samples.anyAh ? m_samples.maxAh : 0.0f;
    if (m_fMinAh == m_fMaxAh) {
        m_fMinAh = 0.0f;
        m_fMaxAh = 0.01f;
    }
    m_fMaxAh = std::max(m_fMaxAh, 0.01f);
}

void CDravikDoc::SampleSpan::AddAh(float ah) {
    // A NaN is unequal to itself and is skipped; the first number taken sets both ends.
    if (ah != ah) return;
    if (!anyAh || ah > maxAh) maxAh = ah;
    if (!anyAh || ah < minAh) minAh = ah;
    anyAh = true;
}

void CDravikDoc::SampleSpan::Add(float ah, double volts) {
    AddAh(ah);
    AddVolts(volts);
}

void CDravikDoc::SampleSpan::Add(const SampleSpan& other) {
    // A span with no amp-hours, or with no volts (minVolts still above maxVolts, as when built),
    // adds nothing for that part.
    if (other.anyAh) {
        AddAh(other.minAh);
        AddAh(other.maxAh);
    }
    if (other.minVolts <= other.maxVolts) {
        AddVolts(other.minVolts);
        AddVolts(other.maxVolts);
    }
}

void CDravikDoc::SampleSpan::Add(const TestRun& test) {
    const SampleSet& samples = test.samples;
    if (samples.empty()) return;
    // Amp-hours grow (or fall) with the seconds, which are in order: the
    // extremes of a test are at its ends.
    Add(AmpHours(samples.front().seconds, test.testAmps), samples.front().volts);
    Add(AmpHours(samples.back().seconds, test.testAmps), samples.back().volts);
    // Volts follow no order, so every sample's volts are visited, run by run as the sample set
    // holds them; counting the ends' volts twice changes nothing.
    samples.ForEachRun([this](const Sample* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) AddVolts(s[i].volts);
    });
}

void CDravikDoc::RecomputeRanges() { RecomputeRanges(m_tests.size(), {}); }

void CDravikDoc::RecomputeRanges(std::size_t count, const SampleSpan& more) {
    // Without a current test the ranges keep their old values.
    if (!m_pCurrent) return;
    // The volt range starts from the current test and samples can only widen it. Its floor is the
    // higher of 2 V below the pack cutoff and half the cutoff, and its ceiling is the pack's
    // nominal volts. A 10.5 V cutoff gives max(8.5, 5.25) = 8.5 V, and a 3 V cutoff gives max(1.0,
    // 1.5) = 1.5 V.
    const double cutoff = m_pCurrent->profile.cells * m_pCurrent->cutoffPerCell;
    m_dMinVolts = std::max(cutoff - 2.0, cutoff * 0.5);
    m_dMaxVolts = m_pCurrent->profile.cells * m_pCurrent->profile.voltsPerCell;
    // The kept span is rebuilt from nothing, so it covers exactly the counted tests plus `more`.
    m_samples = {};
    SampleSpan span;
    for (std::size_t i = 0; i < count; ++i) span.Add(*m_tests[i]);
    Include(span);
    Include(more);
    FinishAhRange();
}

bool CDravikDoc::IsTestRunning() const { return m_host.IsTestRunning(); }

// The host says whether this document's test is running; when it is, the running test is the
// current one.
const TestRun* CDravikDoc::RunningTest() const { return m_host.IsRunningDocument(this) ? m_pCurrent : nullptr; }

std::string CDravikDoc::FileOf(const TestRun* run) const {
    // Tests read from one file, or saved together, share one path string.
    return run && run->file ? *run->file : std::string();
}

void CDravikDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // The file holds the schema, the test count, each test's records, and then the extension
        // block, which is written only when it has content.
        ar.WriteInt32(TestFileReader::kDocumentSchema);
        ar.WriteInt32(static_cast<std::int32_t>(m_tests.size()));
        for (const auto& test : m_tests) test->Serialize(ar);
        const std::string block = TestFileExtension::Block(m_tests);
        const std::span<const char> piece(block);
        if (!block.empty()) ar.WriteRaw(std::span<const std::span<const char>>(&piece, 1));
        return;
    }
    // The whole file is read before anything joins the set: a damaged file
    // adds nothing and leaves the tests already on the chart alone.
    TestFileExtension::Outcome extension = TestFileExtension::Outcome::None;
    // What joins the set is looked at as it is read: a file of many small
    // tests is not gone over again.
    const std::size_t before = m_tests.size();
    SampleSpan loadedSpan;
    TestList loaded =
        TestFileReader::ReadRecords(ar, GetProgress(), &extension, [&, index = before](TestRun& run) mutable {
            run.colour = PlotPalette::ForIndex(index++);
            run.file = m_pReading;
            loadedSpan.Add(run);
        });
    m_bExtensionDamaged = extension == TestFileExtension::Outcome::Damaged;
    // A file with no tests leaves the current test as it was; otherwise the last test read becomes
    // current.
    if (!loaded.empty()) {
        if (m_tests.empty()) m_tests = std::move(loaded);
        else m_tests.insert(m_tests.end(), std::make_move_iterator(loaded.begin()),
                            std::make_move_iterator(loaded.end()));
        m_pCurrent = m_tests.back().get();
    }
    // The earlier tests are walked again, but the loaded ones count only through the span gathered
    // while reading.
    RecomputeRanges(before, loadedSpan);
    UpdateAllViews(nullptr, 0);
}

bool CDravikDoc::OnNewDocument() {
    // Recordings are removed, which discards any unsaved test's record, before the tests they
    // belong to are destroyed.
    RemoveRecordings();
    m_tests.clear();
    m_pCurrent = nullptr;
    SetModifiedFlag(false);
    UpdateAllViews(nullptr, 0);
    m_host.SetTestName("");
    return DocumentBase::OnNewDocument();
}

bool CDravikDoc::OnOpenDocument(const std::string& path) {
    m_bExtensionDamaged = false;
    // The tests read now come from `path`, however the reading ends.
    struct Reading {
        // This holds a reference to m_pReading, and the destructor clears it on every return and
        // on an exception out of the base class, so no later test gets this path.
        std::shared_ptr<const std::string>& file;
        ~Reading() { file.reset(); }
    } reading{m_pReading = std::make_shared<const std::string>(path)};
    if (!DocumentBase::OnOpenDocument(path)) return false;
    // The tests read as their records say; only their extras are gone.
    if (m_bExtensionDamaged) m_host.ShowStatus(TestFileExtension::DamagedNews(path));
    // Tests on the chart that no file holds keep the document modified.
    if (HasUnsavedTests()) SetModifiedFlag(true);
    return true;
}

bool CDravikDoc::OnSaveDocument(const std::string& path) {
    // The folder is remembered before the write, so it changes even when the save fails.
    const std::string folder = FolderOf(path);
    if (!folder.empty()) m_host.SetDefaultFolder(folder);
    if (!DocumentBase::OnSaveDocument(path)) return false;
    const auto file = std::make_shared<const std::string>(path);
    // After a good save this one file holds every test, including tests loaded from other files.
    for (const auto& test : m_tests) test->file = file;
    RemoveRecordings();
    return true;
}

void CDravikDoc::OnCloseDocument() {
    // A test this document is logging is stopped before the recordings go.
    if (m_host.IsRunningDocument(this)) m_host.StopTest();
    // Closed after the save-changes question: what was not saved was
    // discarded.
    RemoveRecordings();
    DocumentBase::OnCloseDocument();
}

std::string CDravikDoc::TitleWithoutExtension() const { return CutAtLastPeriod(GetTitle()); }

bool CDravikDoc::OnFileSave() {
    std::string path;
    // A path is always asked for, even when the document already has one.
    if (!PromptForSavePath(true, path)) return false;
    // The current test takes the file's name before it is written, so that
    // the file and the chart agree; a failed save gives the old name back.
    const std::string title = CutAtLastPeriod(std::filesystem::path(path).filename().string());
    // "/data/cell7.dvk" gives the name "cell7", which the current test carries into the file.
    const std::string oldName = m_pCurrent ? m_pCurrent->name : std::string();
    if (m_pCurrent) m_pCurrent->name = title;
    if (!DoSave(path, true)) {
        if (m_pCurrent) m_pCurrent->name = oldName;
        return false;
    }
    // DoSave titled the document with the file name and its extension; the title is set again here
    // without the extension.
    SetTitle(title);
    m_host.SetTestName(title);
    if (m_pCurrent) UpdateAllViews(nullptr, 0);
    return true;
}

bool CDravikDoc::OnFileClose() {
    // The test is stopped before the save question; a cancelled or failed save leaves the document
    // as it was, but the test stays stopped.
    if (m_host.IsRunningDocument(this)) m_host.StopTest();
    if (IsModified() && !OnFileSave()) return false;
    OnNewDocument();
    return true;
}

bool CDravikDoc::OnFileOverlay() {
    FileDialogs::Request request;
    request.title = AppStrings::kOpenTitle;
    request.filter = FilterName() + "|*" + FilterExtension() + "||";
    request.folder = m_host.GetDefaultFolder();
    request.fileMustExist = true;
    const FileDialogs::Result chosen = GetFileDialogs().Run(request);
    if (!chosen.ok) return false;
    const std::string folder = FolderOf(chosen.path);
    if (!folder.empty()) m_host.SetDefaultFolder(folder);
    // The base class may first ask to save the modified document; Serialize then appends the
    // file's tests to those shown. Choosing the document's own file counts as success without
    // reading it.
    const OpenOutcome outcome = OpenDocumentFile(chosen.path);
    return outcome == OpenOutcome::Opened || outcome == OpenOutcome::AlreadyOpen;
}

// The close must succeed first, so the open starts from an empty document.
bool CDravikDoc::OnFileOpenTest() { return OnFileClose() && OnFileOverlay(); }

bool CDravikDoc::OnFileExport() {
    FileDialogs::Request request;
    request.save = true;
    request.filter = AppStrings::kExportFilter;
    request.folder = m_host.GetDefaultFolder();
    request.fileName = TitleWithoutExtension();
    request.overwritePrompt = true;
    const FileDialogs::Result chosen = GetFileDialogs().Run(request);
    return chosen.ok && ExportTo(chosen.path, chosen.filterIndex);
}

bool CDravikDoc::ExportTo(const std::string& chosenPath, int filterIndex) {
    std::string path = chosenPath;
    const std::string fileName = std::filesystem::path(path).filename().string();
    const auto period = fileName.find_last_of('.');
    // The extension is what follows the last period of the file name, compared as written.
    const std::string extension = period == std::string::npos ? "" : fileName.substr(period + 1);
    // Filter index 1 means CSV whatever the name, so "report.txt" then gets CSV. "data.CSV" with
    // the other filter is not CSV, and since it has an extension it gets a text report under that
    // name.
    const bool csv = extension == "csv" || filterIndex == 1;
    // A name without an extension takes one, so "report" becomes "report.csv" or "report.txt".
    if (extension.empty()) path += csv ? ".csv" : ".txt";

    int error = 0;
    bool written = true;
    if (csv) {
        std::string out;
        // The CSV holds every test in chart order, while the report holds only the current test.
        for (const auto& test : m_tests) test->ExportCsv(out);
        written = BinaryFile::WriteAtomically(path, out, error);
    } else if (m_pCurrent) {
        written = m_pCurrent->WriteReport(path, error);
    }
    if (!written)
        GetPrompter().Message(BinaryFile::ErrorMessage(error, path, FrameworkMessages::kFailedToSave, true),
                              Prompter::Icon::Exclamation);
    return written;
}

std::string CDravikDoc::DefaultTitle() const { return AppStrings::kDefaultTitle; }
std::string CDravikDoc::FilterName() const { return AppStrings::kFilterName; }
std::string CDravikDoc::FilterExtension() const { return AppStrings::kExtension; }
// Save dialogs open in the host's default folder, which the last save or overlay set.
std::string CDravikDoc::DialogFolder() const { return m_host.GetDefaultFolder(); }
