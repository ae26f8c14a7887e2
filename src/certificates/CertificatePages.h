#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace certificates
{

// One A4 portrait page per image: the picture in the box of 754 × 1050
// report units (1/96 inch) at (20, 20), scaled to fit with its aspect kept,
// on white. `device` is a PDF writer or a printer set up for A4 portrait
// without margins; at least one page is always there.
void paintCertificatePages(QPagedPaintDevice &device, const QList<QImage> &pages);

// The same into a PDF file, which appears whole or not at all. Throws AppError.
void writeCertificatePdf(const QString &path, const QList<QImage> &pages);

} // namespace certificates
