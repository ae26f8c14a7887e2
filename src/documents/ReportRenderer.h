#pragma once

#include "Report.h"

#include <QImage>
#include <functional>

class QPagedPaintDevice;

namespace documents {

// Called after each page painted, with the pages done and the pages in all;
// it may throw to stop (a stop between pages).
using PagesDone = std::function<void(int done, int total)>;

// Paints every page of the document on a printer or PDF writer, one sheet a
// page, with no margins: 1/96 inch becomes the device's own units. Arial is
// drawn with the metric-compatible Liberation Sans.
void render(const Document &doc, QPagedPaintDevice &device, const PagesDone &pagesDone = {});

// Paints one page on an image of the page's size at `pixelsPerUnit` (a
// screen's preview): white sheet, the objects drawn as on paper.
QImage renderPageImage(const ReportPage &page, double pixelsPerUnit);

// Writes the document to a PDF file (fonts embedded). A file that cannot be
// written, or a stop thrown by `pagesDone`, throws and leaves no file of its
// own: an earlier file of that name stays as it was.
void writePdf(const Document &doc, const QString &path, const PagesDone &pagesDone = {});

}  // namespace documents
