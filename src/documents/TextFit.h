#pragma once

#include "Report.h"

#include <QFont>
#include <QSizeF>

// Fitting a text box's text into its box: a long name, series or sum is drawn
// smaller, never cut at the box's edges. The builders fit every text box as
// they place it and the renderer draws what the model says, so what a test
// measures on the model is what the sheet shows.
namespace documents {

// A text box keeps a small gap between its text and its side edges; a line
// of 10 pt type fills a 15-unit box to its edges.
inline constexpr double kTextGapX = 1;
inline constexpr double kTextGapY = 0;
// The smallest type that still reads on an office printer, in points.
inline constexpr double kLegibleFloor = 5;
// A text that must stay on one line (a sum, a price) may go below that floor
// down to this: a small number is still the right one, a broken one is not.
inline constexpr double kOneLineFloor = 3;

// The font a text box is drawn with at `points` (Arial is drawn with the
// metric-compatible Liberation Sans).
QFont reportFont(const ReportObject &o, double points);
// The Qt alignment and wrapping flags of a text box.
int textFlags(const ReportObject &o);

// Width and height, in report units, that the text of `o` takes at its own
// font size laid out inside its box's width (wrapped as the box wraps).
QSizeF textExtent(const ReportObject &o);
// Whether the text of `o` at its own font size stays inside the box, its gaps
// kept, in both directions.
bool textFits(const ReportObject &o);

// Sets the largest font size, from the box's own size down to `floor` in
// quarter points, at which the text fits; a text that fits at no size with
// whole words may break inside a word (a long series in a narrow column).
// A one-line text goes on shrinking below `floor`, down to kOneLineFloor.
// Returns false when even that fails (the size is left at the smallest tried).
bool fitText(ReportObject &o, double floor = kLegibleFloor);

}  // namespace documents
