#pragma once

#include "CertificateJob.h"
#include "documents/Report.h"

#include <QList>

namespace certificates {

// One A4 portrait page per image: the picture in the box of 754 × 1050
// report units at (20, 20), scaled to fit with its aspect kept, and under it
// the caption of the product it belongs to. At least one page is always
// there.
documents::Document certificateDocument(const QList<CertificatePage> &pages);

}  // namespace certificates
