/*
 * Reads the interrupted-test recordings in the state folder and lists them as JSON, or turns the
 * one named by ID into a test file. The rebuild goes through RecordingRecovery into a CDravikDoc
 * that has a standalone host, console prompts and no file dialogs, and the document's own DoSave
 * writes the file. The command exits with 1 when the output exists, when no recording has the ID,
 * or when recovery or the save fails, and with 0 otherwise.
 */
#include "app/RecoverCommand.h"

#include <filesystem>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/JsonWriter.h"
#include "app/NoFileDialogs.h"
#include "app/ProgramOptions.h"
#include "data/CDravikDoc.h"
#include "data/StandaloneDocumentHost.h"
#include "data/recording/RecordingRecovery.h"
#include "platform/unattended/StateFolder.h"

namespace {

int List(const std::string& folder) {
    JsonWriter json;
    json.BeginObject().Key("recordings").BeginArray();
    // Every listed recording is expected to carry a run, since it is dereferenced without a check.
    for (const auto& recording : RecordingReader::List(folder)) {
        const TestRun& run = *recording->run;
        json.BeginObject().Key("id").String(recording->id);
        // A damaged header leaves no name or start to tell.
        if (recording->headerDamaged) json.Key("name").Null().Key("startTime").Null();
        else json.Key("name").String(run.name).Key("startTime").Int(run.startTime);
        // "damaged" is true for a recording that is damaged or set aside, while "setAside" reports
        // the second case on its own.
        json.Key("samples").Int(static_cast<std::int64_t>(run.samples.size()))
            .Key("lastSeconds").Int(run.LastSampleSeconds())
            .Key("alive").Bool(recording->alive)
            .Key("damaged").Bool(recording->Damaged() || recording->setAside)
            .Key("skippedRecords").Int(static_cast<std::int64_t>(recording->skippedRecords))
            .Key("setAside").Bool(recording->setAside)
            .EndObject();
    }
    json.EndArray().EndObject();
    std::cout << json.Text() << std::endl;
    return 0;
}

}  // namespace

int RecoverCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("recover"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    // An ID and -o come together or not at all, and at most one ID is taken.
    if (args.Positional().size() > 1) return args.UsageError("one recording at a time");
    const std::string out = args.Value("--output");
    if (!args.Positional().empty() && out.empty()) return args.UsageError("-o OUT.bt1 is required");
    if (args.Positional().empty() && !out.empty()) return args.UsageError("-o needs the ID of a recording");
    const std::string folder = StateFolder::Path();
    if (args.Positional().empty()) return List(folder);
    const std::string& id = args.Positional().front();
    // A rescue must not cost another test file its tests.
    std::error_code ec;
    // symlink_status looks at the path itself, so a dangling link counts as an existing file and
    // nothing is written through it.
    if (std::filesystem::exists(std::filesystem::symlink_status(out, ec))) {
        std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, out + " already exists; name a new file (nothing was written)")
                  << "\n";
        return 1;
    }
    std::unique_ptr<RecordingReader::Recording> recording;
    // A recording still under its own name before one set aside.
    for (auto& found : RecordingReader::List(folder))
        if (found->id == id && (!recording || recording->setAside)) recording = std::move(found);
    if (!recording) {
        std::cerr << "dravik-cli recover: there is no recording " << id << "\n";
        return 1;
    }
    StandaloneDocumentHost host;
    ConsolePrompter prompter("dravik-cli recover");
    NoFileDialogs dialogs;
    CDravikDoc doc(host, prompter, dialogs, nullptr);
    if (!RecordingRecovery::Recover(*recording, doc, error)) {
        std::cerr << "dravik-cli recover: " << id << ": " << error << "\n";
        return 1;
    }
    // Saved as Save saves it; the recording goes once the file holds the
    // test, or is set aside when it had damage.
    prompter.SetSubject(out);
    // The subject is set before DoSave so the prompter's messages are about OUT.bt1.
    if (!doc.DoSave(out)) return 1;
    // A damaged recording still exits with 0 once saved, and the message gives the skipped records
    // and the set-aside path.
    if (recording->Damaged())
        std::cerr << "dravik-cli recover: " << id << ": " << RecordingRecovery::Skipped(*recording)
                  << " The recording is kept as " << RecordingReader::SetAsidePath(recording->path) << "\n";
    return 0;
}
