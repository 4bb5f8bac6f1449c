/*
 * Runs "dravik-cli chart": it checks every argument as a usage error before anything is loaded. It
 * then loads the test files into a document with console-only prompter and dialogs, builds a chart
 * view set by the options and the user's saved preferences, and writes it either painted as a PNG
 * or printed into a PDF. Writing failures report the file and give status 1; usage errors give 2.
 */
#include "app/ChartCommand.h"

#include <QBuffer>
#include <QImage>
#include <QPrinter>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/DocumentLoader.h"
#include "app/GuiContext.h"
#include "app/NoFileDialogs.h"
#include "app/ProgramOptions.h"
#include "chart/CDravikView.h"
#include "chart/ChartSettings.h"
#include "chart/HorizontalAxis.h"
#include "data/BinaryFile.h"
#include "data/CDravikDoc.h"
#include "data/FrameworkMessages.h"
#include "data/StandaloneDocumentHost.h"
#include "platform/qt/ChartImage.h"
#include "platform/qt/ChartPrinter.h"
#include "platform/qt/QtSettingsStore.h"

namespace {

// Limits in pixels for each side of --size; the usage message at the size check quotes them.
constexpr long long kMinSide = 50, kMaxSide = 20000;

// "WxH", each side a whole number of pixels within the limits.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first lowercase 'x': "800x600" gives 800 and 600, while "800X600", "800x" and
    // "20001x600" fail.
    const auto x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !ArgumentParser::ParseWhole(text.substr(0, x), w) ||
        !ArgumentParser::ParseWhole(text.substr(x + 1), h) || w < kMinSide || h < kMinSide || w > kMaxSide ||
        h > kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Writes the save failure as "dravik-cli: OUT: message" and gives exit status 1.
int WriteFailed(const std::string& out, int error) {
    std::cerr << ConsolePrompter::AboutFile(
                     "dravik-cli", out, BinaryFile::ErrorMessage(error, out, FrameworkMessages::kFailedToSave, true))
              << "\n";
    return 1;
}

}  // namespace

int ChartCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("chart"));
    std::string error;
    // Index 2 skips the program and the word "chart".
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    // Empty when -o is missing, so the extension check below also reports a missing -o.
    const std::string out = args.Value("--output");
    if (args.Positional().empty()) return args.UsageError("no test file given");
    // A .pdf name picks printing; any name ending in neither .pdf nor .png is refused before
    // loading.
    const bool pdf = ArgumentParser::HasExtension(out, ".pdf");
    if (!pdf && !ArgumentParser::HasExtension(out, ".png")) return args.UsageError("-o must name a .png or .pdf file");
    if (pdf && args.Has("--size")) return args.UsageError("--size is for .png output");
    if (!pdf && args.Has("--mono")) return args.UsageError("--mono is for .pdf output");
    HorizontalAxis axis = HorizontalAxis::AmpHours;
    // The axis stays in ampere-hours when --x is absent.
    if (args.Has("--x") && !AxisFromName(args.Value("--x"), axis)) return args.UsageError("--x needs ah, time or wh");
    const std::string temperature = args.Value("--temperature");
    if (args.Has("--temperature") && temperature != "on" && temperature != "off")
        return args.UsageError("--temperature needs on or off");
    int width = 800, height = 500;
    if (args.Has("--size") && !ParseSize(args.Value("--size"), width, height))
        return args.UsageError("--size needs WxH, each a whole number from 50 to 20000");

    GuiContext gui(argv[0]);
    StandaloneDocumentHost host(".", ConsolePrompter::StatusNews("dravik-cli chart"));
    ConsolePrompter prompter("dravik-cli chart");
    NoFileDialogs dialogs;
    CDravikDoc doc(host, prompter, dialogs, nullptr);
    // Load reports its own failures through the prompter, so only the status is returned here.
    if (!DocumentLoader::Load(doc, prompter, args.Positional())) return 1;

    CDravikView view(&doc, nullptr);
    view.OnInitialUpdate();
    view.SetHorizontalAxis(axis);
    // The battery temperature as the window shows it, unless asked otherwise.
    QtSettingsStore settings;
    // A nonzero "Fahrenheit" preference shows Fahrenheit; absent means 0.
    view.SetFahrenheit(settings.GetInt("Prefs", "Fahrenheit", 0) != 0);
    // "--temperature on/off" overrides the saved chart setting; without it the window's choice
    // applies.
    view.SetShowBatteryTemperature(args.Has("--temperature") ? temperature == "on"
                                                             : ChartSettings::Load(settings).showBatteryTemperature);
    if (pdf) {
        QPrinter printer(ChartPrinter::kMode);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(out.c_str()));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        const ChartPrinter::Result printed = ChartPrinter::Print(view, printer, args.Has("--mono"));
        // Not started or no page printed counts as failure, with its own message.
        if (!printed.started || printed.printed == 0) {
            std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, "the chart could not be printed; nothing was written")
                      << "\n";
            return 1;
        }
        // Pages may print and the file still fail afterwards; that error goes through the same
        // save message.
        return printed.fileError == 0 ? 0 : WriteFailed(out, printed.fileError);
    }
    // 800x500 unless --size gave other sides.
    const QImage image = ChartImage::Paint(view, QSize(width, height));
    // Encoded in memory, then written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    // An encoding failure returns before `out` is touched.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, "the image could not be encoded; nothing was written")
                  << "\n";
        return 1;
    }
    int writeError = 0;
    // WriteAtomically's failure code becomes the message through BinaryFile::ErrorMessage.
    if (!BinaryFile::WriteAtomically(out, png.toStdString(), writeError)) return WriteFailed(out, writeError);
    return 0;
}
