/*
 * Renders the label sheets of the given test files into one PDF. The printer is set up for full US
 * Letter pages at 600 dpi before LabelPrinter runs. LabelPrinter's outcome decides the exit
 * status: 0 only when the sheets were printed.
 */
#include "app/LabelsCommand.h"

#include <QPrinter>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/GuiContext.h"
#include "app/ProgramOptions.h"
#include "labels/LabelPrinter.h"
#include "labels/PrinterLabelJob.h"
#include "platform/qt/ChartPrinter.h"

int LabelsCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("labels"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    const std::string out = args.Value("--output");
    if (args.Positional().empty()) return args.UsageError("no test file given");
    if (!ArgumentParser::HasExtension(out, ".pdf")) return args.UsageError("-o must name a .pdf file");
    // Made before the QPrinter, which needs the application object that GuiContext creates.
    GuiContext gui(argv[0]);
    QPrinter printer(ChartPrinter::kMode);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(out.c_str()));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setResolution(600);
    // Label positions are measured from the edge of the sheet.
    printer.setFullPage(true);
    ConsolePrompter prompter("dravik-cli labels");
    PrinterLabelJob job(printer, false);
    // A file that cannot be read is named in its message.
    LabelPrinter labels(job, prompter, [&prompter](const std::string& path) { prompter.SetSubject(path); });
    const LabelPrinter::Outcome outcome = labels.PrintLabelSheets(args.Positional());
    switch (outcome) {
        case LabelPrinter::Outcome::Printed: return 0;
        case LabelPrinter::Outcome::Stopped: return 1;  // the file's message was shown
        // These three outcomes end with a message about the output file that gives the job's own
        // failure reason.
        case LabelPrinter::Outcome::Cancelled:
        case LabelPrinter::Outcome::NotStarted:
        case LabelPrinter::Outcome::NotWritten:
            std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, job.FailureReason()) << "\n";
            return 1;
    }
    // Reached only when the outcome holds a value other than the listed enumerators.
    return 1;
}
