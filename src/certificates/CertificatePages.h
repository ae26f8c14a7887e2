#pragma once

#include "documents/Report.h"

#include <QImage>
#include <QList>

namespace certificates
{

// One A4 portrait page per image: the picture in the box of 754 × 1050
// report units at (20, 20), scaled to fit with its aspect kept. At least one
// page is always there.
documents::Document certificateDocument(const QList<QImage> &pages);

} // namespace certificates
