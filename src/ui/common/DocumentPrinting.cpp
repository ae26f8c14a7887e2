/*
 * Sets up a QPrinter for a document, prints to a named printer without a dialog, and remembers the
 * last printer in settings. PrintDocument turns each case where Qt would quietly print elsewhere,
 * or fail, into an AppError.
 */
#include "ui/common/DocumentPrinting.h"

#include "core/AppError.h"
#include "documents/ReportRenderer.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QPageLayout>
#include <QPrinterInfo>

std::unique_ptr<QPrinter> DocumentPrinter(const documents::Document &doc, const QString &printerName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer first: choosing one resets the page to that printer's own.
    if (!printerName.isEmpty())
        printer->setPrinterName(printerName);
    // A full page with zero margins puts the drawing origin at the paper's corner.
    printer->setFullPage(true);
    // Orientation follows the first page only; an empty document prints portrait.
    const bool landscape = !doc.pages.isEmpty() && doc.pages.first().landscape;
    printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer->setDocName(doc.title);
    return printer;
}

void PrintDocument(const documents::Document &doc, const QString &printerName)
{
    // Qt quietly turns an unknown printer into a PDF file; the user asked for paper.
    if (QPrinterInfo::printerInfo(printerName).isNull())
        throw AppError(QStringLiteral("Принтер \"%1\" не найден. Принтеры системы: %2")
                           .arg(printerName, QPrinterInfo::availablePrinterNames().join(QStringLiteral(", "))));
    const std::unique_ptr<QPrinter> printer = DocumentPrinter(doc, printerName);
    // Even a known printer may fail to be selected. Output in another format, or a different name
    // reported back, is an error rather than a print somewhere else.
    if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != printerName)
        throw AppError(QStringLiteral("Не удалось выбрать принтер \"%1\"").arg(printerName));
    documents::render(doc, *printer);
    // Rendering reports printer failures through the printer's state rather than throwing, so the
    // state is checked after it.
    if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted)
        throw AppError(QStringLiteral("Принтер \"%1\" не принял документ").arg(printerName));
}

QString RememberedPrinter(const Settings &settings)
{
    const QString name = settings.text(cfg::LastPrinter);
    // A remembered printer that is no longer installed gives an empty name, which leaves the
    // default printer in use.
    return name.isEmpty() || QPrinterInfo::printerInfo(name).isNull() ? QString() : name;
}

void RememberPrinter(Settings &settings, const QPrinter &printer)
{
    // Saving a PDF from the print dialog is not a choice of printer.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()
        && printer.printerName() != settings.text(cfg::LastPrinter))
        settings.setText(cfg::LastPrinter, printer.printerName());
}
