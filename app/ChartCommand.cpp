#include "app/ChartCommand.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/DocumentLoader.h"
#include "app/GuiContext.h"
#include "app/NoFileDialogs.h"
#include "chart/CDravikView.h"
#include "chart/HorizontalAxis.h"
#include "data/CDravikDoc.h"
#include "data/StandaloneDocumentHost.h"
#include "platform/qt/ChartPrinter.h"
#include "platform/qt/QPainterSurface.h"

namespace {

constexpr const char* kUsage =
    "usage: dravik-cli chart FILE.bt1... -o OUT.png [--size WxH] [--x ah|time|wh]\n"
    "       dravik-cli chart FILE.bt1... -o OUT.pdf [--mono] [--x ah|time|wh]\n";

int Usage(const std::string& error) {
    std::cerr << "dravik-cli chart: " << error << "\n" << kUsage;
    return 2;
}

}  // namespace

int ChartCommand::Run(int argc, char** argv) {
    ArgumentParser args({"-o", "--output", "--size", "--x"}, {"--mono"});
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return Usage(error);
    if (args.Answered("dravik-cli chart", kUsage)) return 0;
    const std::string out = args.Value("-o", args.Value("--output"));
    if (args.Positional().empty()) return Usage("no test file given");
    const bool pdf = ArgumentParser::HasExtension(out, ".pdf");
    if (!pdf && !ArgumentParser::HasExtension(out, ".png")) return Usage("-o must name a .png or .pdf file");
    if (pdf && args.Has("--size")) return Usage("--size is for .png output");
    if (!pdf && args.Has("--mono")) return Usage("--mono is for .pdf output");
    HorizontalAxis axis = HorizontalAxis::AmpHours;
    if (args.Has("--x") && !AxisFromName(args.Value("--x"), axis)) return Usage("--x needs ah, time or wh");
    int width = 800, height = 500;
    if (args.Has("--size")) {
        char tail = 0;
        if (std::sscanf(args.Value("--size").c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 50 ||
            height < 50 || width > 20000 || height > 20000)
            return Usage("--size needs WxH, each from 50 to 20000 pixels");
    }

    GuiContext gui(argc, argv);
    StandaloneDocumentHost host;
    ConsolePrompter prompter;
    NoFileDialogs dialogs;
    CDravikDoc doc(host, prompter, dialogs, nullptr);
    if (!DocumentLoader::Load(doc, args.Positional())) return 1;

    CDravikView view(&doc, nullptr);
    view.OnInitialUpdate();
    view.SetHorizontalAxis(axis);
    if (pdf) {
        QPrinter printer(ChartPrinter::kMode);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(out.c_str()));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        if (!ChartPrinter::Print(view, printer, args.Has("--mono")).started) {
            std::cerr << "Failed to save " << out << ".\n";
            return 1;
        }
        return 0;
    }
    view.SetClientSize(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QPainterSurface::ToQColor(CDravikView::kIvory));
    {
        QPainter painter(&image);
        QPainterSurface::Caps caps;
        caps.horzRes = width;
        caps.vertRes = height;
        QPainterSurface surface(painter, caps);
        view.OnDraw(surface);
    }
    if (!image.save(QString::fromLocal8Bit(out.c_str()), "PNG")) {
        std::cerr << "Failed to save " << out << ".\n";
        return 1;
    }
    return 0;
}
