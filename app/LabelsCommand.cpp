#include "app/LabelsCommand.h"

#include <QPrinter>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/GuiContext.h"
#include "labels/LabelPrinter.h"
#include "labels/PrinterLabelJob.h"
#include "platform/qt/ChartPrinter.h"

namespace {

constexpr const char* kUsage = "usage: dravik-cli labels FILE.bt1... -o OUT.pdf\n";

}  // namespace

int LabelsCommand::Run(int argc, char** argv) {
    ArgumentParser args({"-o", "--output"}, {});
    std::string error;
    const bool parsed = args.Parse(argc, argv, 2, error);
    if (parsed && args.Answered("dravik-cli labels", kUsage)) return 0;
    const std::string out = args.Value("-o", args.Value("--output"));
    if (!parsed || args.Positional().empty() || !ArgumentParser::HasExtension(out, ".pdf")) {
        std::cerr << "dravik-cli labels: "
                  << (!error.empty() ? error : args.Positional().empty() ? "no test file given" : "-o must name a .pdf file")
                  << "\n" << kUsage;
        return 2;
    }
    GuiContext gui(argc, argv);
    QPrinter printer(ChartPrinter::kMode);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(out.c_str()));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setResolution(600);
    // Label positions are measured from the edge of the sheet.
    printer.setFullPage(true);
    ConsolePrompter prompter;
    PrinterLabelJob job(printer, false);
    switch (LabelPrinter(job, prompter).PrintLabelSheets(args.Positional())) {
        case LabelPrinter::Outcome::Printed: return 0;
        case LabelPrinter::Outcome::Cancelled:
        case LabelPrinter::Outcome::NotStarted: std::cerr << "Failed to save " << out << ".\n"; return 1;
        case LabelPrinter::Outcome::Stopped: return 1;
    }
    return 1;
}
