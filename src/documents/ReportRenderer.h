#pragma once

#include "Report.h"

class QPagedPaintDevice;

namespace documents {

// Paints every page of the document on a printer or PDF writer, one sheet a
// page, with no margins: 1/96 inch becomes the device's own units. Arial is
// drawn with the metric-compatible Liberation Sans.
void render(const Document &doc, QPagedPaintDevice &device);

// Writes the document to a PDF file (fonts embedded). A file that cannot be
// written throws AppError and leaves an earlier file of that name in place.
void writePdf(const Document &doc, const QString &path);

}  // namespace documents
