/*
 * Parses the samples options, reads every named test file, and appends each test's rows to one CSV
 * string under a single header. It then writes that string to the -o path in one atomic write.
 * Usage problems go through UsageError; read and write failures return 1 with the message on
 * standard error.
 */
#include "app/SamplesCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/ProgramOptions.h"
#include "app/TestFileInput.h"
#include "data/BinaryFile.h"
#include "data/FrameworkMessages.h"
#include "data/SampleCsv.h"

int SamplesCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("samples"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    // When the parser has already answered the command itself, nothing else runs and the status is
    // 0.
    if (args.Answered()) return 0;
    const std::string out = args.Value("--output");
    if (args.Positional().empty()) return args.UsageError("no test file given");
    // The output name is checked before any test file is read, so a wrong -o costs no reading.
    if (!ArgumentParser::HasExtension(out, ".csv")) return args.UsageError("-o must name a .csv file");
    std::vector<TestFileInput::Test> tests;
    if (!TestFileInput::Read("dravik-cli samples", args.Positional(), tests)) return 1;
    std::string csv = SampleCsv::Header();
    for (const auto& test : tests) SampleCsv::AppendRows(csv, test.file, *test.run);
    int writeError = 0;
    // The CSV is built whole in memory first; a failed write reports the output path with the save
    // message.
    if (!BinaryFile::WriteAtomically(out, csv, writeError)) {
        std::cerr << ConsolePrompter::AboutFile(
                         "dravik-cli", out, BinaryFile::ErrorMessage(writeError, out, FrameworkMessages::kFailedToSave, true))
                  << "\n";
        return 1;
    }
    return 0;
}
