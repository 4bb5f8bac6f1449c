/*
 * Runs the export command. It checks the output name, loads every positional test file into one
 * document that needs no window, and writes the document's tests to the output. The exit status is
 * 0 on success and 1 after a load failure, an empty result or a write failure; a usage error
 * returns whatever UsageError gives.
 */
#include "app/ExportCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/DocumentLoader.h"
#include "app/NoFileDialogs.h"
#include "app/ProgramOptions.h"
#include "data/CDravikDoc.h"
#include "data/StandaloneDocumentHost.h"

int ExportCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("export"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    const std::string out = args.Value("--output");
    const bool csv = ArgumentParser::HasExtension(out, ".csv");
    if (args.Positional().empty()) return args.UsageError("no test file given");
    // The extension alone picks the format, compared by HasExtension; any output without .csv or
    // .txt, an empty one included, is a usage error.
    if (!csv && !ArgumentParser::HasExtension(out, ".txt")) return args.UsageError("-o must name a .csv or .txt file");
    StandaloneDocumentHost host(".", ConsolePrompter::StatusNews("dravik-cli export"));
    ConsolePrompter prompter("dravik-cli export");
    NoFileDialogs dialogs;
    CDravikDoc doc(host, prompter, dialogs, nullptr);
    if (!DocumentLoader::Load(doc, prompter, args.Positional())) return 1;
    // An empty export would pass for a successful one.
    if (doc.TestCount() == 0) {
        std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, "the test files hold no tests; nothing was written")
                  << "\n";
        return 1;
    }
    prompter.SetSubject(out);
    // Format 1 for .csv and 2 for .txt. The output becomes the subject, so a write failure's
    // message names it rather than the last test file.
    return doc.ExportTo(out, csv ? 1 : 2) ? 0 : 1;
}
