/*
 * Holds every program's command-line table in one place: the windowed dravik, dravik-sim,
 * dravik-guard and each dravik-cli command. Each accessor builds its table once, as a
 * function-local static, and returns it by reference for the rest of the run. Entries that several
 * programs share come from small helpers, so their names, help text and value kinds stay alike.
 * The dravik-cli tables are also looked up by name and used to build the top-level help text.
 */
#include "app/ProgramOptions.h"

#include <algorithm>
#include <climits>

#include "platform/time/TimeLapse.h"
#include "platform/unattended/ProgramWatch.h"

namespace {

// Text on the device URI forms, appended to the help of the tables that take --device and to the
// end of the dravik-cli help.
const std::string kDevices =
    "device URIs: usb (default: the first analyzer), usb:PATH (the one at a bus/port path such as 1-4.2,\n"
    "             as dravik-cli list shows it), sim (simulated in the program), unix:PATH (dravik-sim)\n";

// The same --device entry serves every table that takes it: no short form, value URI, no number
// range, and ValueKind::Device.
OptionEntry Device() {
    return {"--device", "", "URI", "the analyzer: usb, usb:PATH, sim or unix:PATH", {}, ValueKind::Device};
}

// The --output entry with short form -o. Each caller gives its own value, help and space-separated
// extension list, such as "csv txt", for a File value.
OptionEntry Output(const std::string& value, const std::string& help, const std::string& extensions) {
    return {"--output", "-o", value, help, {}, ValueKind::File, extensions};
}

// Has no range or value kind, so its value is checked by whoever reads it.
OptionEntry SimBattery() {
    return {"--sim-battery", "", "TYPE,CELLS,AH", "the simulated battery (default: a fully charged one of the test)"};
}

// Shared by dravik and dravik-cli run, so both accept speeds up to the same TimeLapse::kMaxSpeed;
// dravik-sim's own --speed is bounded at 1e6 instead.
OptionEntry SimSpeed() {
    return {"--sim-speed", "", "N", "the simulated battery and the program's clock N times as fast",
            NumberRange::Decimal(0, TimeLapse::kMaxSpeed, true)};
}

}  // namespace

// The fields after the options are "bt1", for the FILE.bt1 of the usage lines, and the device text
// as the closing note.
const CommandTable& ProgramOptions::Window() {
    static const CommandTable table{
        "dravik",
        {"dravik [--simulate | --device URI] [--sim-battery TYPE,CELLS,AH] [--sim-speed N]",
         "              [FILE.bt1 | --print FILE.bt1]"},
        "the windowed program of the Ardan analyzer; FILE.bt1 opens a test file",
        {
            {"--simulate", "", "", "the built-in simulated analyzer"},
            Device(),
            SimBattery(),
            SimSpeed(),
            {"--print", "", "FILE.bt1", "print the test file on the default printer, without the window", {},
             ValueKind::File, "bt1"},
        },
        "bt1",
        kDevices,
    };
    return table;
}

// --listen is called required only in its help text. The table itself marks it with
// ValueKind::Listen, and the --faults syntax is given only as help.
const CommandTable& ProgramOptions::Simulator() {
    static const CommandTable table{
        "dravik-sim",
        {"dravik-sim --listen unix:PATH [--battery TYPE,CELLS,AH] [--speed N]",
         "                  [--faults LIST] [--product TEXT] [--second-id TEXT] [--legacy]",
         "                  [--no-probe]"},
        "a simulated analyzer with a battery on a Unix socket",
        {
            {"--listen", "", "unix:PATH", "the socket to serve (required)", {}, ValueKind::Listen},
            {"--battery", "", "TYPE,CELLS,AH", "the battery (default: six lead-acid cells of 7 Ah)"},
            {"--speed", "", "N", "the battery's time N times as fast", NumberRange::Decimal(0, 1e6, true)},
            {"--faults", "", "LIST", "checksum=N,stale=N,zero=N,short=N,noanswer=N,unplug=N,late=MS,nofan,nocurrent"},
            {"--product", "", "TEXT", "the product string it reports"},
            {"--second-id", "", "TEXT", "the second identification string it reports"},
            {"--legacy", "", "", "the calibration of an older analyzer"},
            {"--no-probe", "", "", "no battery temperature probe"},
        },
    };
    return table;
}

// Two usage forms, one with --link and one with --system. The two summary lines are joined by
// literal concatenation with an embedded newline. --link takes a descriptor from 0 to 1 << 20
// (1048576), and --watchdog takes the bounds ProgramWatch defines.
const CommandTable& ProgramOptions::Guardian() {
    static const CommandTable table{
        "dravik-guard",
        {"dravik-guard --link FD [--device URI] [--serial N] [--ident \"5A A5 3C C3\"]",
         "                    [--run-on SECONDS] [--watchdog SECONDS] [--system-guardian PATH]",
         "       dravik-guard --system [--listen PATH]"},
        "started by dravik and dravik-cli run while a test runs; FD is its end of their link.\n"
        "--system: the system guardian, started by systemd (or on PATH)",
        {
            {"--link", "", "FD", "its end of the link to the program (required)", NumberRange::Whole(0, 1 << 20)},
            Device(),
            {"--serial", "", "N", "the serial number of the analyzer the test runs on", NumberRange::Whole(0, 65535)},
            {"--ident", "", "BYTES", "the identification bytes, four hexadecimal bytes"},
            {"--run-on", "", "SECONDS", "how long the fan runs on after the load is off",
             NumberRange::Whole(0, 86400)},
            {"--watchdog", "", "SECONDS", "how long a program may stay silent before it counts as hung",
             NumberRange::Whole(ProgramWatch::kFewestWatchdogSeconds, ProgramWatch::kMostWatchdogSeconds)},
            {"--system-guardian", "", "PATH", "the socket of the system guardian to register with"},
            {"--system", "", "", "be the system guardian"},
            {"--listen", "", "PATH", "with --system: the socket to serve when systemd passes none"},
        },
    };
    return table;
}

// Each program string is "dravik-cli NAME", which CommandName and CliCommand depend on. Tables
// that take --device pass "" as their file extension so that kDevices can follow as the closing
// note.
const std::vector<CommandTable>& ProgramOptions::CliCommands() {
    static const std::vector<CommandTable> commands{
        {"dravik-cli probe", {"dravik-cli probe [--device URI]"}, "open the analyzer and report what it says", {Device()},
         "", kDevices},
        {"dravik-cli list", {"dravik-cli list"}, "the analyzers on USB, with their bus/port paths", {}},
        {"dravik-cli monitor",
         {"dravik-cli monitor [--device URI] [--seconds N]"},
         "live readings, one line a second",
         {Device(), {"--seconds", "", "N", "how long (default 5)", NumberRange::Whole(1, 1000000)}},
         "",
         kDevices},
        {"dravik-cli info", {"dravik-cli info FILE.bt1"}, "the tests of a test file as JSON", {}, "bt1"},
        {"dravik-cli summary",
         {"dravik-cli summary FILE.bt1... [--csv]"},
         "what each test gave (Ah, Wh, average V, % of rated, resistance, highest battery \u00b0C) as JSON",
         {{"--csv", "", "", "the rows as CSV, as the window's File > Export Table writes them"}},
         "bt1"},
        {"dravik-cli samples",
         {"dravik-cli samples FILE.bt1... -o OUT.csv"},
         "every sample of the tests in one CSV for other tools",
         {Output("OUT.csv", "the CSV file to write", "csv")},
         "bt1"},
        {"dravik-cli export",
         {"dravik-cli export FILE.bt1... -o OUT.csv|OUT.txt"},
         "the CSV blocks of every test, or the text report of the last one",
         {Output("OUT.csv|OUT.txt", "the file to write", "csv txt")},
         "bt1"},
        {"dravik-cli chart",
         {"dravik-cli chart FILE.bt1... -o OUT.png [--size WxH] [--x ah|time|wh] [--temperature on|off]",
          "       dravik-cli chart FILE.bt1... -o OUT.pdf [--mono] [--x ah|time|wh] [--temperature on|off]"},
         "the chart as the window shows it, or its printed pages",
         {Output("OUT.png|OUT.pdf", "the image or the PDF to write", "png pdf"),
          {"--size", "", "WxH", "the image's size in pixels, each from 50 to 20000 (default 800x500; .png)"},
          {"--mono", "", "", "black and white, with markers on the curves (.pdf)"},
          {"--x", "", "ah|time|wh", "what the horizontal axis counts: amp-hours (default), time or watt-hours", {},
           ValueKind::Choice, "ah time wh"},
          {"--temperature", "", "on|off",
           "draw the battery temperature (default: as the window's View > Show Battery Temperature)", {},
           ValueKind::Choice, "on off"}},
         "bt1"},
        {"dravik-cli labels",
         {"dravik-cli labels FILE.bt1... -o OUT.pdf"},
         "label sheets, one label a test",
         {Output("OUT.pdf", "the PDF to write", "pdf")},
         "bt1"},
        {"dravik-cli run",
         {"dravik-cli run (--simulate | --device URI) --name N --type TYPE --cells C --capacity AH",
          "                      --amps A --cutoff V [--yes] [--virtual-time | --sim-speed N] [--progress]",
          "                      [--sim-battery TYPE,CELLS,AH] [--force] -o OUT.bt1"},
         "a whole test, saved when it stops",
         {
             {"--simulate", "", "", "the simulated analyzer in this program"},
             Device(),
             {"--name", "", "N", "the test's name, 1 to 1023 bytes"},
             {"--type", "", "TYPE", "Lead Acid, NiCd, NiMH, Li-ion, Carbon-Zinc, Alkaline, Li-poly (any case) or 0 to 6",
              {}, ValueKind::BatteryType},
             {"--cells", "", "C", "cells in series", NumberRange::Whole(1, 99)},
             {"--capacity", "", "AH", "the rated capacity in amp-hours", NumberRange::Decimal(0, 10000, true)},
             {"--amps", "", "A", "Test Amps, the current drawn", NumberRange::Decimal(0, 1000, true)},
             {"--cutoff", "", "V", "the battery's cutoff voltage", NumberRange::Decimal(0, 1000, true)},
             {"--yes", "", "", "answer Yes to the warnings that ask (otherwise No)"},
             {"--virtual-time", "", "", "the ticks back to back on a virtual clock (with --simulate)"},
             SimSpeed(),
             {"--progress", "", "", "one JSON object a second on standard error"},
             SimBattery(),
             Output("OUT.bt1", "the test file to write", "bt1"),
             {"--force", "", "", "replace OUT.bt1 when it exists"},
         },
         "",
         kDevices},
        {"dravik-cli ir",
         {"dravik-cli ir (--simulate [--sim-battery TYPE,CELLS,AH] [--virtual-time] | --device URI)",
          "                     [--low A] --high A"},
         "the battery's internal resistance by the two-step DC method, as JSON",
         {
             {"--simulate", "", "", "the simulated analyzer in this program"},
             Device(),
             {"--low", "", "A", "the first step's current, for 10 s (default: a quarter of --high)",
              NumberRange::Decimal(0, 1000, false)},
             {"--high", "", "A", "the second step's current, for 1 s", NumberRange::Decimal(0, 1000, true)},
             {"--virtual-time", "", "", "the ticks back to back on a virtual clock (with --simulate)"},
             {"--sim-battery", "", "TYPE,CELLS,AH", "the simulated battery (default: Lead Acid,6,7)"},
         },
         "",
         "R = (V_low - V_high) / (I_high - I_low) from the measured currents; then 0 A, confirmed by the\n"
         "analyzer. Prints {\"internalResistance\",\"lowAmps\",\"highAmps\",\"lowVolts\",\"highVolts\"}\n"
         "(ohms, amperes, volts).\n" +
             kDevices},
        {"dravik-cli recover",
         {"dravik-cli recover [ID -o OUT.bt1]"},
         "the recordings of interrupted tests as JSON, or one of them written as a test file",
         {Output("OUT.bt1", "the test file to write; never over an existing one", "bt1")}},
    };
    return commands;
}

// A linear search by name that returns null on no match. The Run methods in this program
// dereference the result directly for names that are in the table.
const CommandTable* ProgramOptions::CliCommand(const std::string& name) {
    for (const CommandTable& command : CliCommands())
        if (CommandName(command) == name) return &command;
    return nullptr;
}

std::string ProgramOptions::CommandName(const CommandTable& command) {
    // Keeps what follows the first space: "dravik-cli run" gives "run". Without a space, find
    // returns npos, npos + 1 wraps to 0, and the whole string is kept, so "dravik" gives "dravik".
    return command.program.substr(command.program.find(' ') + 1);
}

std::string ProgramOptions::CliHelpText() {
    std::string text = "usage: dravik-cli COMMAND [OPTIONS]\n"
                       "the Ardan analyzer program without windows, for scripts and diagnostics\n"
                       "commands:\n";
    // The widest name sets the column. Here "monitor", "summary", "samples" and "recover" are 7
    // bytes, so width is 7.
    std::size_t width = 0;
    for (const CommandTable& command : CliCommands()) width = std::max(width, CommandName(command).size());
    for (const CommandTable& command : CliCommands()) {
        const std::string name = CommandName(command);
        // width + 2 - name.size() cannot underflow, since width is the maximum. "ir" gets 7 + 2 -
        // 2 = 7 spaces, and every summary starts 11 columns in.
        text += "  " + name + std::string(width + 2 - name.size(), ' ') + command.summary + "\n";
    }
    text += "dravik-cli COMMAND --help lists the command's options; dravik-cli --version its version.\n";
    text += kDevices;
    return text;
}
