#pragma once
#include <functional>
#include <string>

class QPrinter;
class QWidget;
class Prompts;

// What every Print command of Zelmo's windows runs, and the chart's own print action: the print
// dialog, with the printers set up and printing to a PDF file (chosen already where no printer is
// set up), then `print` on the printer chosen, which returns false when the printer took nothing.
// A printer that cannot be used ends in a message that names `what`, the printer or file, and the
// reason. True when the pages went out.
// prompts: the dialogs to use; real ones over `window` when null.
bool PrintWithDialog(Prompts* prompts, QWidget* window, const std::string& what,
                     const std::function<bool(QPrinter&)>& print);
