#include "app/Printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <optional>

#include "base/BusyScope.h"
#include "platform/Prompts.h"

namespace {
std::string S(const QString& s) { return s.toStdString(); }

// Why the chosen printer cannot take pages; empty when it seems able to.
std::string PrinterProblem(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (file.isEmpty()) return "no PDF file was named.";
        const QFileInfo info(file);
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir()) return "the folder of \"" + S(file) + "\" does not exist.";
        if (!folder.isWritable() || (info.exists() && !info.isWritable()))
            return "\"" + S(file) + "\" cannot be written (permission denied).";
        return {};
    }
    if (printer.printerName().isEmpty()) return "no printer is set up; choose \"Print to File (PDF)\".";
    if (printer.printerState() == QPrinter::Error)
        return "the printer \"" + S(printer.printerName()) + "\" reports an error.";
    return {};
}

// The main window that the asking window belongs to: its commands stay off while a print runs.
BusyHolder* MainWindowOf(QWidget* window) {
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* holder = dynamic_cast<BusyHolder*>(w)) return holder;
    return nullptr;
}

std::string PrintFailure(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return "the file \"" + S(printer.outputFileName()) + "\" could not be written.";
    return "the printer \"" + S(printer.printerName()) + "\" did not take the pages.";
}
}  // namespace

bool PrintWithDialog(Prompts* given, QWidget* window, const std::string& what,
                     const std::function<bool(QPrinter&)>& print) {
    QtPrompts own(window);
    Prompts& prompts = given ? *given : own;
    const DialogsOver over(prompts, window);
    std::optional<BusyScope> busy;
    if (BusyHolder* holder = MainWindowOf(window)) busy.emplace(*holder);
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::current().filePath("Zelmo.pdf"));
    }
    if (!prompts.ChoosePrinter(printer)) return false;
    std::string problem = PrinterProblem(printer);
    if (problem.empty()) {
        // A dense page takes seconds to make, without a chance to repaint the window.
        BusyCursor cursor(prompts);
        if (!print(printer)) problem = PrintFailure(printer);
    }
    if (problem.empty()) return true;
    prompts.MessageBox(what + " could not be printed: " + problem, "Print", MsgButtons::Ok, MsgIcon::Error);
    return false;
}
