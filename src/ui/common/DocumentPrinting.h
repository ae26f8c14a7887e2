#pragma once

#include "documents/Report.h"

#include <QPrinter>
#include <memory>

class Settings;

// A printer set up for a document: A4 in the document's orientation, no
// margins (the documents place everything from the sheet's corner), the
// document's title as the job's name. `printerName` empty: the system's
// default printer.
std::unique_ptr<QPrinter> DocumentPrinter(const documents::Document &doc, const QString &printerName = {});

// Prints the document on the named system printer without a dialog. A
// printer the system does not know, or a job the printer refuses, throws
// AppError with a message for the user.
void PrintDocument(const documents::Document &doc, const QString &printerName);

// The printer the last document went to, while the system still has it;
// otherwise empty (the system's default).
QString RememberedPrinter(const Settings &settings);
void RememberPrinter(Settings &settings, const QPrinter &printer);
