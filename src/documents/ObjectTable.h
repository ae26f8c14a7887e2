#pragma once

#include "Report.h"

#include <QHash>
#include <span>

// The objects of one block (a title block, a column header, a row) as a
// table of data; a block is placed on a page at an offset with the values of
// its data cells.
namespace documents {

struct Cell {
    ObjectKind kind;
    double left, top, width, height;
    const char *text;   // a fixed text, or
    const char *field;  // the name of the value to print
    double fontSize;
    bool bold;
    HAlign h;
    VAlign v;
    double outline;
    bool wrap = true;  // a text that must stay on one line (a price) is drawn smaller instead
};

// Named values of a block. A data cell whose name is absent is not created
// at all; a present empty value prints an empty box.
using Values = QHash<QString, QString>;

namespace cell {
constexpr Cell text(double l, double t, double w, double h, const char *s, double size, HAlign ha = HAlign::Left,
                    VAlign va = VAlign::Top, bool bold = false)
{
    return {ObjectKind::Text, l, t, w, h, s, nullptr, size, bold, ha, va, 1, true};
}
constexpr Cell field(double l, double t, double w, double h, const char *name, double size, HAlign ha = HAlign::Left,
                     VAlign va = VAlign::Top, bool bold = false)
{
    return {ObjectKind::Text, l, t, w, h, nullptr, name, size, bold, ha, va, 1, true};
}
constexpr Cell rect(double l, double t, double w, double h, double outline = 1)
{
    return {ObjectKind::Rectangle, l, t, w, h, nullptr, nullptr, 10, false, HAlign::Left, VAlign::Top, outline, true};
}
constexpr Cell hline(double l, double t, double w)
{
    return {ObjectKind::HorizontalLine, l, t, w, 0, nullptr, nullptr, 10, false, HAlign::Left, VAlign::Top, 1, true};
}
constexpr Cell vline(double l, double t, double h)
{
    return {ObjectKind::VerticalLine, l, t, 0, h, nullptr, nullptr, 10, false, HAlign::Left, VAlign::Top, 1, true};
}
// The same text cell kept on one line.
constexpr Cell oneLine(Cell c)
{
    c.wrap = false;
    return c;
}
}  // namespace cell

// Adds the block's objects to the page, in the table's order, moved by (dx, dy);
// each text is fitted into its box.
void place(ReportPage &page, std::span<const Cell> block, double dx, double dy, const Values &values = {});

// One text box with the document defaults and the given font and alignment,
// its text fitted into it.
ReportObject textBox(double l, double t, double w, double h, const QString &text, double size = 10,
                     HAlign ha = HAlign::Left, VAlign va = VAlign::Top, bool bold = false);

}  // namespace documents
