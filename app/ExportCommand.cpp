#include "app/ExportCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/DocumentLoader.h"
#include "app/NoFileDialogs.h"
#include "data/CDravikDoc.h"
#include "data/StandaloneDocumentHost.h"

namespace {

constexpr const char* kUsage = "usage: dravik-cli export FILE.bt1... -o OUT.csv|OUT.txt\n";

}  // namespace

int ExportCommand::Run(int argc, char** argv) {
    ArgumentParser args({"-o", "--output"}, {});
    std::string error;
    const bool parsed = args.Parse(argc, argv, 2, error);
    if (parsed && args.Answered("dravik-cli export", kUsage)) return 0;
    const std::string out = args.Value("-o", args.Value("--output"));
    const bool csv = ArgumentParser::HasExtension(out, ".csv");
    if (!parsed || args.Positional().empty() || (!csv && !ArgumentParser::HasExtension(out, ".txt"))) {
        std::cerr << "dravik-cli export: "
                  << (!error.empty() ? error : args.Positional().empty() ? "no test file given"
                                                                         : "-o must name a .csv or .txt file")
                  << "\n" << kUsage;
        return 2;
    }
    StandaloneDocumentHost host;
    ConsolePrompter prompter;
    NoFileDialogs dialogs;
    CDravikDoc doc(host, prompter, dialogs, nullptr);
    if (!DocumentLoader::Load(doc, args.Positional())) return 1;
    return doc.ExportTo(out, csv ? 1 : 2) ? 0 : 1;
}
