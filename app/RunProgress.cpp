/*
 * Turns the application's live readings into progress output on one stream. Of takes a Reading
 * from the app and the test. Update shows it only when its elapsed second is new. Finish shows the
 * last reading with how the run ended, and Clear wipes the terminal line. Show does all the
 * writing: in Line mode it redraws one line after a carriage return and keeps its length, in Json
 * mode it writes one object per line, and in None it writes nothing but still records the second.
 * Update and Show share m_bShown and m_dwLastSecond.
 */
#include "app/RunProgress.h"

#include <unistd.h>

#include <ostream>

#include "app/JsonWriter.h"
#include "control/CDravikApp.h"
#include "data/TestRun.h"
#include "data/TextFormat.h"

namespace {

// Only Running reads "running"; every other state is shown as "stopped".
const char* StateName(TestState state) { return state == TestState::Running ? "running" : "stopped"; }

}  // namespace

RunProgress::Mode RunProgress::ChooseMode(bool jsonAsked, bool terminal) {
    if (jsonAsked) return Mode::Json;
    return terminal ? Mode::Line : Mode::None;
}

bool RunProgress::IsTerminal(int fd) { return ::isatty(fd) == 1; }

RunProgress::Reading RunProgress::Of(CDravikApp& app, const TestRun* test) {
    Reading r;
    r.state = app.GetTestState();
    r.volts = app.m_dVoltage;
    r.amps = app.m_dCurrent;
    // A stopped test: its last logged second.
    r.elapsedSeconds = r.state == TestState::Running ? static_cast<std::uint32_t>(app.ElapsedSeconds())
                       : test                        ? static_cast<std::uint32_t>(test->LastSampleSeconds())
                                                     : 0;
    // A stopped test with no TestRun keeps ampHours at 0, so the app is not asked for a readout
    // without a test.
    if (r.state == TestState::Running || test) r.ampHours = app.AmpHourReadout(test);
    return r;
}

void RunProgress::Update(const Reading& reading) {
    // Readings at 12.0 s and 12.4 s both become second 12, so the second one is skipped. The very
    // first reading is shown even at second 0, because m_bShown starts false.
    if (m_bShown && reading.elapsedSeconds == m_dwLastSecond) return;
    Show(reading);
}

void RunProgress::Finish(const Reading& reading, const Ending* ending) {
    // Show is called directly, past Update's same-second check, so the final reading and its
    // ending are always drawn.
    Show(reading, ending);
    if (m_mode == Mode::Line) m_out << "\n" << std::flush;
}

void RunProgress::Clear() {
    // Nothing is wiped in None or Json mode, or before any line was drawn. Resetting m_bShown
    // makes the next Update draw again, even within the same second.
    if (m_mode != Mode::Line || m_nLineLength == 0) return;
    m_out << "\r" << std::string(m_nLineLength, ' ') << "\r" << std::flush;
    m_nLineLength = 0;
    m_bShown = false;
}

void RunProgress::Show(const Reading& reading, const Ending* ending) {
    m_bShown = true;
    m_dwLastSecond = reading.elapsedSeconds;
    if (m_mode == Mode::Json) {
        m_out << JsonText(reading, ending) << "\n" << std::flush;
    } else if (m_mode == Mode::Line) {
        // Back to the start of the line, and blanks over what a longer line left.
        const std::string text = LineText(reading);
        m_out << "\r" << text;
        // A 40-character line followed by a 38-character one gets two trailing blanks, so no old
        // characters stay visible.
        if (text.size() < m_nLineLength) m_out << std::string(m_nLineLength - text.size(), ' ');
        m_nLineLength = text.size();
        m_out << std::flush;
    }
}

std::string RunProgress::LineText(const Reading& r) {
    return FormatDuration(r.elapsedSeconds) +
           Format("  %6.2f V  %6.2f A  %8.3f Ah  %s", r.volts, r.amps, r.ampHours, StateName(r.state));
}

// The ending's reason and file follow the reading's fields; "file" is null when the save failed.
std::string RunProgress::JsonText(const Reading& r, const Ending* ending) {
    JsonWriter json;
    json.BeginObject()
        .Key("elapsed").Int(r.elapsedSeconds)
        .Key("volts").Double(r.volts)
        .Key("amps").Double(r.amps)
        .Key("ampHours").Double(r.ampHours)
        .Key("state").String(StateName(r.state));
    if (ending) {
        json.Key("reason").String(ending->reason).Key("file");
        if (ending->saved) json.String(ending->file);
        else json.Null();
    }
    json.EndObject();
    return json.Text();
}
